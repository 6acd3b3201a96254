/*
 * Drives the user list. A ListPagingController asks fetch for pages, and fetch queries the backend
 * and passes the rows with users to ListPage::records. Keyword changes go through a 500 ms
 * single-shot timer, while the filter toggle, refresh requests and row actions reload at once.
 * Each immediate reload stops the timer, so a pending keyword does not trigger a second reload.
 * Row actions write one integer field of a user and then reload quietly.
 */
#include "pages/user/user_index_controller.h"

#include "api/fail_text.h"
#include "api/qel_user.h"
#include "i18n/fixed_texts.h"
#include "services/loading.h"
#include "services/navigation.h"

#include <QPointer>

namespace {
const QString kListId = QStringLiteral("user_list");
constexpr qint64 kNothingFound = 4;
} // namespace

UserIndexController::UserIndexController(QObject *parent)
    : Controller(parent), m_paging(new ListPagingController(
                              kPageSize, [this](int page) { return fetch(page); },
                              [this] {
                                  // This is the paging controller's clear callback: it empties the
                                  // list and redraws only the list id.
                                  users.clear();
                                  update({kListId});
                              },
                              this))
{
    // Single-shot and restarted on each change, so typing "abc" within 500 ms reloads once, for
    // "abc".
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(kDebounceMs);
    connect(&m_debounce, &QTimer::timeout, this, [this] { onRefresh(); });
    connect(refreshCtrl(), &RefreshController::refreshRequested, this, [this] { onRefresh(); });
}

void UserIndexController::onReady()
{
    onRefresh();
}

void UserIndexController::onKeyRefresh()
{
    onRefresh();
}

void UserIndexController::onClose()
{
    m_debounce.stop();
}

QCoro::Task<bool> UserIndexController::getData(bool refresh)
{
    if (refresh) {
        m_debounce.stop();
        const bool came = co_await m_paging->reload();
        co_return came;
    }
    const bool came = co_await m_paging->loadMore();
    co_return came;
}

QCoro::Task<ListPage> UserIndexController::fetch(int page)
{
    QPointer<UserIndexController> self(this);
    // Later pages reuse the keyword and filter captured for page 1, so typing while scrolling does
    // not mix two searches in one list.
    if (page == 1)
        m_query = Query{keyword, pendingOnly};
    quser::KeyPageReq req;
    req.set_keyword(pbstr(m_query.keyword));
    req.set_id(m_query.pendingOnly ? 0 : -1);
    req.set_tp(99);
    req.set_page(page);
    req.set_pagesize(kPageSize);
    auto reply = co_await QelUser::to().getUsers(req);
    if (!self)
        co_return ListPage::gone();
    // The backend answers "nothing found" for a page past the end and for a search without hits.
    if (reply.ok() && reply->code() == kNothingFound)
        co_return ListPage::nothing();
    // This is reached only when the reply was not the nothing-found code, so code 4 never shows as
    // an error.
    if (const Failure failure = failureOf(reply, FailForm::op(fixedText("获取数据失败"))))
        co_return ListPage::failed(failure);
    QList<quser::UserItem> got(reply->data().begin(), reply->data().end());
    co_return ListPage::records(users, std::move(got), page, [this] { update({kListId}); });
}

QCoro::Task<> UserIndexController::onRefresh()
{
    co_await getData(true);
}

QCoro::Task<> UserIndexController::onLoading()
{
    co_await getData(false);
}

void UserIndexController::onKeyChanged(const QString &text)
{
    const QString trimmed = text.trimmed();
    // The comparison is made after trimming: adding a trailing space to "ab" leaves the keyword
    // "ab" and starts no reload.
    if (trimmed == keyword)
        return;
    keyword = trimmed;
    m_debounce.start();
}

QCoro::Task<> UserIndexController::onChangeCert()
{
    // The filter reloads at once, not through the timer. The bar is redrawn first so the check
    // shows its new state during the load.
    pendingOnly = !pendingOnly;
    update({QStringLiteral("user_bar")});
    co_await onRefresh();
}

QCoro::Task<> UserIndexController::setUserInt(qint64 userId, QString key, qint64 value)
{
    QPointer<UserIndexController> self(this);
    quser::SetIntReq req;
    req.set_id(userId);
    req.set_key(pbstr(key));
    req.set_value(value);
    auto reply = co_await QelUser::to().setUserInt(req);
    if (!self)
        co_return;
    // On failure only a toast shows, and the list keeps its rows.
    if (const Failure failure = failureOf(reply, FailForm::op(fixedText("获取数据失败")))) {
        Loading::toast(failure);
        co_return;
    }
    // The quiet reload lets the changed row show its new status. The timer is stopped first so a
    // typed keyword does not reload again.
    m_debounce.stop();
    co_await m_paging->reload(ListPagingController::Asked::quiet);
}

QCoro::Task<> UserIndexController::onCert(qint64 userId, qint64 cert)
{
    co_await setUserInt(userId, QStringLiteral("Cert"), cert);
}

QCoro::Task<> UserIndexController::onDisUser(qint64 userId)
{
    // Stat -1 bans and Stat 1 re-activates; these are the codes statLabel names.
    co_await setUserInt(userId, QStringLiteral("Stat"), -1);
}

QCoro::Task<> UserIndexController::onEnaUser(qint64 userId)
{
    co_await setUserInt(userId, QStringLiteral("Stat"), 1);
}

void UserIndexController::onTap(qint64 userId)
{
    Navigation::to().toNamed(QStringLiteral("/info"), {{QStringLiteral("id"), userId}}, kNavigator);
}

QCoro::Task<> UserIndexController::onAddUser()
{
    QPointer<UserIndexController> self(this);
    co_await Navigation::to().toNamed(QStringLiteral("/add"), {}, kNavigator);
    // Guards against the list being destroyed while the form was open.
    if (!self)
        co_return;
    // The form told how its save went; the reload says nothing over it.
    m_debounce.stop();
    co_await m_paging->reload(ListPagingController::Asked::quiet);
}

// The codes come in pairs, a pending step and then its approved step (1 then 2, 3 then 4, 5 then
// 6). The page approves by sending cert + 1.
QString UserIndexController::certLabel(qint64 cert)
{
    switch (cert) {
    case 0:
        return fixedText("普通用户");
    case 1:
        return fixedText("实名待审");
    case 2:
        return fixedText("实名");
    case 3:
        return fixedText("医生待审");
    case 4:
        return fixedText("医生");
    case 5:
        return fixedText("会员待审");
    case 6:
        return fixedText("会员");
    default:
        return {};
    }
}

QColor UserIndexController::certColor(qint64 cert)
{
    switch (cert) {
    case 1:
    case 2:
        return QColor(0xFF2196F3u); // blue
    case 3:
    case 4:
        return QColor(0xFF4CAF50u); // green
    case 5:
    case 6:
        return QColor(0xFFFF9800u); // orange
    default:
        return {};
    }
}

QString UserIndexController::statLabel(qint64 stat)
{
    switch (stat) {
    case 0:
        return fixedText("新建");
    case 1:
        return fixedText("正常");
    case -1:
        return fixedText("被封");
    default:
        return {};
    }
}

QString UserIndexController::inviterLabel(qint64 inviter)
{
    // Only 0 counts as self-registered; any nonzero inviter id gets the other label.
    return inviter == 0 ? fixedText("自注册") : fixedText("代维");
}
