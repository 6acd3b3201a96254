/*
 * Loads one user's profile and pages through that user's health cards, announcing changes by
 * update ids ("user_info", "user_cards") that the page redraws. The constructor gives a
 * ListPagingController fetch as its page loader and a reset that empties cards, and it ties that
 * controller's refresh signal to onRefresh. onReady and onKeyRefresh both start the profile load
 * and then the card reload without awaiting either, so the two requests run side by side. fetch
 * turns each card reply into a ListPage: gone, nothing, failed, or records merged into cards.
 */
#include "pages/user/user_info_controller.h"

#include "api/fail_text.h"
#include "api/qel_user.h"
#include "i18n/fixed_texts.h"
#include "pages/user/user_card_controller.h"
#include "services/loading.h"
#include "services/navigation.h"
#include "utils/time_util.h"

#include <QPointer>

namespace {
const QString kInfoId = QStringLiteral("user_info");
const QString kCardsId = QStringLiteral("user_cards");
constexpr qint64 kNoCards = 4;
} // namespace

// The QR text is fixed here from the route id: id 42 gives kQrPrefix followed by "42". The reset
// lambda empties cards and redraws them before a reload fills them again.
UserInfoController::UserInfoController(const QVariantMap &args, QObject *parent)
    : Controller(parent), id(UserCardController::idFromArgs(args)), qrCode(kQrPrefix + QString::number(id)),
      m_paging(new ListPagingController(
          kPageSize, [this](int page) { return fetch(page); },
          [this] {
              cards.clear();
              update({kCardsId});
          },
          this))
{
    connect(refreshCtrl(), &RefreshController::refreshRequested, this, [this] { onRefresh(); });
}

void UserInfoController::onReady()
{
    _initData();
    onRefresh();
}

void UserInfoController::onKeyRefresh()
{
    _initData();
    onRefresh();
}

QCoro::Task<> UserInfoController::_initData()
{
    // Once the request returns, self is null if the controller was destroyed meanwhile, and the
    // coroutine stops before touching any member.
    QPointer<UserInfoController> self(this);
    // busy keeps the loading overlay up for the rest of the coroutine; a failure or error is
    // reported through it.
    Loading::Busy busy = Loading::busy();
    quser::IDReq req;
    req.set_id(id);
    auto reply = co_await QelUser::to().getUser(req);
    if (!self)
        co_return;
    if (const Failure failure = failureOf(reply, FailForm::server().thrown(QStringLiteral("err_mobile")))) {
        busy.fail(failure);
        co_return;
    }
    user = reply->data();
    // A record that cannot be decoded leaves userInfo empty, but the account fields loaded above
    // are still redrawn.
    auto info = UserInfo::decode(user.info());
    if (!info) {
        // The account is shown; the details that cannot be read are not.
        userInfo = UserInfo();
        update({kInfoId});
        busy.error(trText(QStringLiteral("err_mobile")) + QStringLiteral(":") + info.error());
        co_return;
    }
    userInfo = std::move(info).value();
    update({kInfoId});
}

QCoro::Task<bool> UserInfoController::getCards(bool refresh)
{
    if (refresh) {
        const bool came = co_await m_paging->reload();
        co_return came;
    }
    const bool came = co_await m_paging->loadMore();
    co_return came;
}

QCoro::Task<ListPage> UserInfoController::fetch(int page)
{
    QPointer<UserInfoController> self(this);
    quser::KeyPageReq req;
    req.set_id(id);
    req.set_tp(0);
    req.set_page(page);
    req.set_pagesize(kPageSize);
    auto reply = co_await QelCard::to().getCards(req);
    if (!self)
        co_return ListPage::gone();
    // Code 4 is checked before failureOf, so an exhausted card list ends paging quietly instead of
    // showing an error.
    if (reply.ok() && reply->code() == kNoCards)
        co_return ListPage::nothing();
    if (const Failure failure = failureOf(reply, FailForm::op(fixedText("获取申请人健康档案失败"))))
        co_return ListPage::failed(failure);
    QList<quser::CardInfo> got(reply->data().begin(), reply->data().end());
    // The callback redraws the card list after the new page has been put into cards.
    co_return ListPage::records(cards, std::move(got), page, [this] { update({kCardsId}); });
}

QCoro::Task<> UserInfoController::onRefresh()
{
    co_await getCards(true);
}

QCoro::Task<> UserInfoController::onLoading()
{
    co_await getCards(false);
}

void UserInfoController::onCardTap(qint64 cardId)
{
    Navigation::to().toNamed(QStringLiteral("/card"), {{QStringLiteral("id"), cardId}}, kNavigator);
}

int UserInfoController::age() const
{
    return TimeUtil::getAge(userInfo.birth);
}
