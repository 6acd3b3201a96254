/*
 * Loads one health card by id and decodes its body into an answer list away from the interface
 * thread. getCard sets card and loaded first, then lib, and calls update after decoding so the
 * page redraws. onReady starts it.
 */
#include "pages/user/user_card_controller.h"

#include "api/fail_text.h"
#include "api/qel_user.h"
#include "models/decode_async.h"
#include "services/loading.h"
#include "services/navigation.h"

#include <QPointer>

UserCardController::UserCardController(const QVariantMap &args, int navigatorId, QObject *parent)
    : Controller(parent), id(idFromArgs(args)), m_navigatorId(navigatorId)
{
}

qint64 UserCardController::idFromArgs(const QVariantMap &args)
{
    // For example, "42" or 42 gives 42, while a missing id or "abc" fails the conversion and gives
    // 0.
    bool ok = false;
    const qint64 value = args.value(QStringLiteral("id")).toLongLong(&ok);
    return ok ? value : 0;
}

void UserCardController::onReady()
{
    getCard();
}

QCoro::Task<> UserCardController::getCard()
{
    QPointer<UserCardController> self(this);
    Loading::Busy busy = Loading::busy();
    quser::IDReq req;
    req.set_id(id);
    auto reply = co_await QelCard::to().getCard(req);
    // self becomes null if the controller was destroyed during the await, so nothing of it is
    // touched after that.
    if (!self)
        co_return;
    if (const Failure failure = failureOf(reply, FailForm::server())) {
        busy.fail(failure);
        co_return;
    }
    // card and loaded are set before decoding, so the card's rows show even when its body cannot
    // be read.
    card = reply->data();
    loaded = true;
    // A card of thousands of answers takes a while to read: not on the interface thread.
    std::string body = card.body();
    Decoded<AwesModel> decoded = co_await decodeInBackground<AwesModel>(std::move(body));
    if (!self)
        co_return;
    if (!decoded) {
        // The card itself is shown; only its questions cannot be.
        lib = AwesModel();
        busy.error(serverText() + QStringLiteral(":") + decoded.error());
        update();
        co_return;
    }
    lib = std::move(decoded).value();
    busy.success();
    update();
}

void UserCardController::onBack()
{
    Navigation::to().back({}, m_navigatorId);
}
