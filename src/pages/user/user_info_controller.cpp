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

UserInfoController::UserInfoController(const QVariantMap &args, QObject *parent)
    : Controller(parent), id(UserCardController::idFromArgs(args)), refreshCtrl(new RefreshController(this)),
      qrCode(kQrPrefix + QString::number(id)),
      m_paging(new ListPagingController(kPageSize, refreshCtrl, [this](bool refresh) { return getCards(refresh); }, this))
{
    connect(refreshCtrl, &RefreshController::refreshRequested, this, [this] { onRefresh(); });
    connect(refreshCtrl, &RefreshController::loadRequested, this, [this] { onLoading(); });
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
    QPointer<UserInfoController> self(this);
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
    QPointer<UserInfoController> self(this);
    if (refresh) {
        m_paging->restart();
        page = 1;
        cards.clear();
        update({kCardsId});
    }
    const quint64 generation = m_paging->generation();
    quser::KeyPageReq req;
    req.set_id(id);
    req.set_tp(0);
    req.set_page(page);
    req.set_pagesize(kPageSize);
    auto reply = co_await QelCard::to().getCards(req);
    if (!self || !m_paging->isCurrent(generation))
        co_return false;
    // Code 4: no (more) cards.
    if (reply.ok() && reply->code() == kNoCards) {
        m_paging->nothingMore();
        co_return false;
    }
    if (const Failure failure = failureOf(reply, FailForm::op(fixedText("获取申请人健康档案失败")))) {
        Loading::toast(failure);
        co_return false;
    }
    for (const quser::CardInfo &card : reply->data())
        cards.append(card);
    m_paging->pageCame(reply->data_size());
    ++page;
    update({kCardsId});
    co_return !reply->data().empty();
}

QCoro::Task<> UserInfoController::onRefresh()
{
    co_await m_paging->refresh();
}

QCoro::Task<> UserInfoController::onLoading()
{
    co_await m_paging->loadMore();
}

void UserInfoController::onCardTap(qint64 cardId)
{
    Navigation::to().toNamed(QStringLiteral("/card"), {{QStringLiteral("id"), cardId}}, kNavigator);
}

int UserInfoController::age() const
{
    return TimeUtil::getAge(userInfo.birth);
}
