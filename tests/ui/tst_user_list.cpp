// The user list against the fake backend: what each row shows and what its buttons send, the
// "待认证" box, the search debounce, paging, failures, and moving to the profile and the new-user
// form.
#include "controls/check_widget.h"
#include "controls/input_widget.h"
#include "controls/item_cell_delegate.h"
#include "pages/user/user_index_controller.h"
#include "pages/user/user_index_page.h"
#include "pages/user/user_list_model.h"
#include "support/screenshot.h"
#include "support/test_env.h"
#include "ui/app_theme.h"
#include "utils/time_util.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTableView>
#include <QtTest>

namespace {

const std::string kGetUsers = "/quser.User/GetUsers";
const std::string kSetUserInt = "/quser.User/SetUserInt";

// Route keys the fake backend uses both to script replies and to record requests; every test reads
// its requests back by these two keys.
quser::UserItem user(qint64 id, qint64 cert = 0, qint64 stat = 1, qint64 inviter = 0, qint64 gender = 1)
{
    quser::UserItem u;
    u.set_id(id);
    u.set_qelid("Q" + std::to_string(20000000 + id));
    u.set_acct("1380000" + std::to_string(1000 + id));
    u.set_nick("用户" + std::to_string(id));
    u.set_gender(gender);
    u.set_cert(cert);
    u.set_inviter(inviter);
    u.set_stat(stat);
    // A QDateTime built without a time spec is local time, so these epoch seconds vary with the
    // machine's zone; rowTable turns the same values into text through TimeUtil::getTime, so its
    // check holds in any zone.
    u.set_createat(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)).toSecsSinceEpoch());
    u.set_last(QDateTime(QDate(2024, 6, 1), QTime(9, 30, 0)).toSecsSinceEpoch());
    return u;
}

// Wraps the users into a GetUsersResp and leaves code and msg unset; this is the answer every test
// treats as success.
quser::GetUsersResp page(const QList<quser::UserItem> &users)
{
    quser::GetUsersResp resp;
    for (const auto &u : users)
        *resp.add_data() = u;
    return resp;
}

// A page of n users with ids from first on.
quser::GetUsersResp numbered(int first, int n)
{
    QList<quser::UserItem> users;
    for (int i = 0; i < n; ++i)
        users << user(first + i, i % 7, i % 3 == 0 ? -1 : 1, i % 2, i % 3);
    return page(users);
}

// An answer with no rows that carries a code and message. The default, code 4 with "无数据", is shown
// by the tests as the empty label or the no-more footer with no toast. Code 3 in
// failuresKeepTheList raises a toast instead.
quser::GetUsersResp nothing(qint64 code = 4, const std::string &msg = "无数据")
{
    quser::GetUsersResp resp;
    resp.set_code(code);
    resp.set_msg(msg);
    return resp;
}

// dynamic_cast on a reference throws std::bad_cast when the recorded request is another type, so
// use this only on GetUsers records.
qint64 pageOf(const FakeBackend::Recorded &recorded)
{
    return dynamic_cast<const quser::KeyPageReq &>(*recorded.request).page();
}

// Reads one role of a model cell as text; with ItemRoles::PictureUrl it reads the avatar URL.
QString cell(UserIndexPage *page, int row, int column, int role = Qt::DisplayRole)
{
    return page->model()->index(row, column).data(role).toString();
}

QColor cellColor(UserIndexPage *page, int row, int column)
{
    // value<QColor>() of an empty variant is an invalid QColor, which equals the
    // default-constructed `none` in rowTable_data. That is how "no colour" is expected.
    return page->model()->index(row, column).data(Qt::ForegroundRole).value<QColor>();
}

// A right-click on the table at a point of its viewport.
void rightClick(UserIndexPage *page, const QPoint &at)
{
    QWidget *viewport = page->table()->viewport();
    // A mouse-reason event that carries the viewport-local point and its global position;
    // sendEvent delivers it synchronously, so the menu exists when this returns.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &event);
}

QStringList menuLabels(QMenu *menu)
{
    QStringList labels;
    for (QAction *a : menu->actions())
        labels << a->text();
    return labels;
}

QAction *menuAction(QMenu *menu, const QString &label)
{
    for (QAction *a : menu->actions())
        if (a->text() == label)
            return a;
    return nullptr;
}

void clickButton(UserIndexPage *page, int row, int column)
{
    // The delegate computes the button's rectangle per cell. When the rectangle is empty the cell
    // has no button; the QVERIFY then records a failure and returns from this helper only.
    const QModelIndex index = page->model()->index(row, column);
    const QRect button = page->delegate()->buttonRect(index);
    QVERIFY(!button.isEmpty());
    QTest::mouseClick(page->table()->viewport(), Qt::LeftButton, {}, button.center());
}

} // namespace

class TestUserList : public QObject {
    Q_OBJECT
private:
    // One fake backend serves every test function; cleanup() drops its leftover scripted replies
    // after each.
    FakeBackend m_backend;

    // The list on screen with its first page in.
    std::unique_ptr<UserIndexPage> open(int requests = 1)
    {
        // The size is wide enough for every column. Showing the page is what triggers its first
        // GetUsers request, which the waits below count.
        auto page = std::make_unique<UserIndexPage>();
        page->resize(1520, 720);
        page->show();
        // The QTRY macros return from the enclosing function on failure. A void lambda lets them
        // be used in a function that returns a unique_ptr; on failure the page is still returned
        // and the failure stays recorded.
        [&] {
            QTRY_COMPARE(m_backend.requests(kGetUsers).size(), size_t(requests));
            QTRY_COMPARE(page->indexController()->refreshCtrl()->header(), RefreshController::Header::idle);
        }();
        // Gives the event loop another 50 ms after the header goes idle, before callers read cell
        // geometry or click.
        QTest::qWait(50);
        return page;
    }

private slots:
    // Runs after every test function and every data row, so replies one test scripted but never
    // consumed cannot answer the next test.
    void cleanup() { m_backend.clearScripts(); }

    // Label, colour and button of each row, and what the button sends.
    void rowTable_data()
    {
        // The first four columns go into the single listed user; every other column is an expected
        // result.
        QTest::addColumn<qint64>("cert");
        QTest::addColumn<qint64>("stat");
        QTest::addColumn<qint64>("inviter");
        QTest::addColumn<qint64>("gender");
        QTest::addColumn<QString>("certText");
        QTest::addColumn<QColor>("certColor");
        QTest::addColumn<QString>("review");   // the review button's label, empty: none
        QTest::addColumn<qint64>("approveTo"); // what it sends as the new certification
        QTest::addColumn<QString>("statText");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("actionKey");
        QTest::addColumn<qint64>("actionValue");
        QTest::addColumn<QString>("inviterText");
        QTest::addColumn<QString>("genderText");
        // `none` is an invalid QColor, the ForegroundRole expected when a row has no certification
        // colour; the others are ARGB values.
        const QColor none, blue(0xFF2196F3u), green(0xFF4CAF50u), orange(0xFFFF9800u);
        QTest::newRow("ordinary, normal, self-registered")
            << 0LL << 1LL << 0LL << 1LL << "普通用户" << none << "" << 0LL << "正常" << "禁用" << "Stat" << -1LL
            << "自注册" << "男";
        // Pending real name (cert 1) offers approval, which sends cert 2. A nonzero inviter shows
        // "代维", gender 2 shows "女".
        QTest::newRow("real name pending") << 1LL << 1LL << 7LL << 2LL << "实名待审" << blue << "审核通过" << 2LL
                                           << "正常" << "禁用" << "Stat" << -1LL << "代维" << "女";
        // Gender 0 shows "-", unlike the out-of-range 9 below, which shows nothing.
        QTest::newRow("real name") << 2LL << 1LL << 7LL << 0LL << "实名" << blue << "" << 0LL << "正常" << "禁用"
                                   << "Stat" << -1LL << "代维" << "-";
        // cert 3 approves to 4. A banned user (stat -1) gets "激活", which sends Stat 1 and is drawn
        // green; every other row's action is "禁用", which sends -1 and is drawn red.
        QTest::newRow("doctor pending, banned") << 3LL << -1LL << 0LL << 1LL << "医生待审" << green << "审核通过"
                                                << 4LL << "被封" << "激活" << "Stat" << 1LL << "自注册" << "男";
        // stat 0 shows "新建" but still offers "禁用".
        QTest::newRow("doctor, new") << 4LL << 0LL << 0LL << 9LL << "医生" << green << "" << 0LL << "新建" << "禁用"
                                     << "Stat" << -1LL << "自注册" << "";
        // cert 5 is pending too, yet it gets no review button.
        QTest::newRow("membership pending: no approval")
            << 5LL << 1LL << 0LL << 1LL << "会员待审" << orange << "" << 0LL << "正常" << "禁用" << "Stat" << -1LL
            << "自注册" << "男";
        QTest::newRow("member") << 6LL << 1LL << 0LL << 1LL << "会员" << orange << "" << 0LL << "正常" << "禁用"
                                << "Stat" << -1LL << "自注册" << "男";
        // Unknown cert and stat codes give empty texts and no colour. The action still falls back
        // to "禁用", because only stat -1 switches it.
        QTest::newRow("codes outside the tables") << 9LL << 5LL << 0LL << 1LL << "" << none << "" << 0LL << "" << "禁用"
                                                  << "Stat" << -1LL << "自注册" << "男";
    }
    void rowTable()
    {
        QFETCH(qint64, cert);
        QFETCH(qint64, stat);
        QFETCH(qint64, inviter);
        QFETCH(qint64, gender);
        QFETCH(QString, certText);
        QFETCH(QColor, certColor);
        QFETCH(QString, review);
        QFETCH(qint64, approveTo);
        QFETCH(QString, statText);
        QFETCH(QString, action);
        QFETCH(QString, actionKey);
        QFETCH(qint64, actionValue);
        QFETCH(QString, inviterText);
        QFETCH(QString, genderText);

        TestEnv env(&m_backend);
        // The only scripted page holds user 31, built with this row's four codes.
        m_backend.reply(kGetUsers, page({user(31, cert, stat, inviter, gender)}));
        auto p = open();
        QCOMPARE(p->model()->rowCount(), 1);
        QCOMPARE(cell(p.get(), 0, UserListModel::nick), QStringLiteral("用户31"));
        QCOMPARE(cell(p.get(), 0, UserListModel::acct), QStringLiteral("13800001031"));
        QCOMPARE(cell(p.get(), 0, UserListModel::gender), genderText);
        QCOMPARE(cell(p.get(), 0, UserListModel::cert), certText);
        QCOMPARE(cellColor(p.get(), 0, UserListModel::cert), certColor);
        QCOMPARE(cell(p.get(), 0, UserListModel::inviter), inviterText);
        QCOMPARE(cell(p.get(), 0, UserListModel::stat), statText);
        // Dates are checked against user(31) with default arguments, since the timestamps do not
        // depend on the codes.
        QCOMPARE(cell(p.get(), 0, UserListModel::createAt), TimeUtil::getTime(user(31).createat()));
        QCOMPARE(cell(p.get(), 0, UserListModel::last), TimeUtil::getTime(user(31).last()));
        QVERIFY(cell(p.get(), 0, UserListModel::avatar, ItemRoles::PictureUrl).endsWith("/qeluser/31.jpg"));
        QCOMPARE(cell(p.get(), 0, UserListModel::review), review);
        QCOMPARE(cell(p.get(), 0, UserListModel::action), action);
        const bool approvable = !review.isEmpty();
        // The review cell has a button exactly when a review label is expected. The action button
        // is always 100 px wide.
        QCOMPARE(p->delegate()->buttonRect(p->model()->index(0, UserListModel::review)).isEmpty(), !approvable);
        QCOMPARE(p->delegate()->buttonRect(p->model()->index(0, UserListModel::action)).width(), 100);
        const QColor actionColor = cellColor(p.get(), 0, UserListModel::action);
        QCOMPARE(actionColor, actionValue == 1 ? AppColors::green() : AppColors::red());

        // The account action: sends its key and value, then reloads page 1.
        clickButton(p.get(), 0, UserListModel::action);
        // The SetUserInt request carries the row's user id, the action's key and its value.
        QTRY_COMPARE(m_backend.requests(kSetUserInt).size(), size_t(1));
        auto sent = m_backend.lastRequest<quser::SetIntReq>(kSetUserInt);
        QCOMPARE(sent.id(), 31);
        QCOMPARE(QString::fromStdString(sent.key()), actionKey);
        QCOMPARE(sent.value(), actionValue);
        // The reload after a successful action is the second GetUsers and asks for page 1.
        QTRY_COMPARE(m_backend.requests(kGetUsers).size(), size_t(2));
        QCOMPARE(m_backend.lastRequest<quser::KeyPageReq>(kGetUsers).page(), 1);
        // A button is not a click on the row.
        QVERIFY(env.navigation.moves.isEmpty());

        // Waits for the reloaded row before the review button is measured and clicked.
        QTRY_COMPARE(p->model()->rowCount(), 1);
        if (approvable) {
            // The approve button takes the colour of the certification text.
            QCOMPARE(cellColor(p.get(), 0, UserListModel::review), certColor);
            QTest::qWait(50);
            clickButton(p.get(), 0, UserListModel::review);
            QTRY_COMPARE(m_backend.requests(kSetUserInt).size(), size_t(2));
            sent = m_backend.lastRequest<quser::SetIntReq>(kSetUserInt);
            // Approval writes key "Cert" with the next certification level, then reloads once
            // more.
            QCOMPARE(QString::fromStdString(sent.key()), QStringLiteral("Cert"));
            QCOMPARE(sent.value(), approveTo);
            QTRY_COMPARE(m_backend.requests(kGetUsers).size(), size_t(3));
        }
        // Neither successful action left a toast.
        QVERIFY(env.loading.texts("toast").isEmpty());
    }

    void requestAndPendingBox()
    {
        TestEnv env(&m_backend);
        m_backend.reply(kGetUsers, numbered(1, 3));
        auto p = open();
        auto first = m_backend.lastRequest<quser::KeyPageReq>(kGetUsers);
        // First request: id -1 (no pending filter), tp 99, page 1, 20 per page and an empty
        // keyword.
        QCOMPARE(first.id(), -1);
        QCOMPARE(first.tp(), 99);
        QCOMPARE(first.page(), 1);
        QCOMPARE(first.pagesize(), 20);
        QCOMPARE(first.keyword(), std::string());

        // Each click toggles the box and reloads from page 1. Ticked sends id 0, unticked sends id
        // -1 again.
        QTest::mouseClick(p->pendingBox(), Qt::LeftButton);
        QTRY_COMPARE(m_backend.requests(kGetUsers).size(), size_t(2));
        QVERIFY(p->pendingBox()->value());
        QCOMPARE(m_backend.lastRequest<quser::KeyPageReq>(kGetUsers).id(), 0);
        QCOMPARE(m_backend.lastRequest<quser::KeyPageReq>(kGetUsers).page(), 1);
        QTest::mouseClick(p->pendingBox(), Qt::LeftButton);
        QTRY_COMPARE(m_backend.requests(kGetUsers).size(), size_t(3));
        QVERIFY(!p->pendingBox()->value());
        QCOMPARE(m_backend.lastRequest<quser::KeyPageReq>(kGetUsers).id(), -1);
    }

    void searchWaitsForAPause()
    {
        TestEnv env(&m_backend);
        m_backend.reply(kGetUsers, numbered(1, 3));
        auto p = open();
        QLineEdit *edit = p->searchBox()->lineEdit();
        // Typing " wang", pausing 200 ms, then "li " leaves " wangli " in the box. The 200 ms
        // pause is shorter than the 500 ms wait, so the second burst restarts the wait.
        QTest::keyClicks(edit, QStringLiteral(" wang"));
        QTest::qWait(200);
        QTest::keyClicks(edit, QStringLiteral("li "));
        // Nothing until the text has stayed the same for 500 ms.
        QTest::qWait(300);
        // 300 ms after the last key, no search has been sent.
        QCOMPARE(m_backend.requests(kGetUsers).size(), size_t(1));
        // QTRY polls up to its default timeout, long enough for the 500 ms wait to end.
        QTRY_COMPARE(m_backend.requests(kGetUsers).size(), size_t(2));
        const auto sent = m_backend.lastRequest<quser::KeyPageReq>(kGetUsers);
        // The keyword is sent trimmed: " wangli " becomes "wangli".
        QCOMPARE(QString::fromStdString(sent.keyword()), QStringLiteral("wangli"));
        QCOMPARE(sent.page(), 1);
        // A blank more leaves the keyword as it is: no new request.
        QTest::keyClicks(edit, QStringLiteral(" "));
        // 800 ms is past the wait, so a request would have been sent by now had the trimmed text
        // changed.
        QTest::qWait(800);
        QCOMPARE(m_backend.requests(kGetUsers).size(), size_t(2));
        QCOMPARE(p->indexController()->keyword, QStringLiteral("wangli"));
    }

    void pagesUntilNothingMore()
    {
        TestEnv env(&m_backend);
        // The three replies are consumed in order: ids 1..20, ids 21..40, then the no-data answer.
        m_backend.reply(kGetUsers, numbered(1, 20));
        m_backend.reply(kGetUsers, numbered(21, 20));
        m_backend.reply(kGetUsers, nothing());
        auto p = open();
        // The tester checks every insert signal the model emits while pages are appended, failing
        // the test through QtTest on any inconsistency.
        QAbstractItemModelTester tester(p->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(p->model()->rowCount(), 20);
        // The end of the list comes into view: the next page, appended.
        p->table()->verticalScrollBar()->setValue(p->table()->verticalScrollBar()->maximum());
        // Scrolling to the bottom asks for page 2.
        QTRY_COMPARE(m_backend.requests(kGetUsers).size(), size_t(2));
        QCOMPARE(m_backend.lastRequest<quser::KeyPageReq>(kGetUsers).page(), 2);
        // This is the range before page 2's rows are laid out; the wait below compares against it.
        const int firstPageEnd = p->table()->verticalScrollBar()->maximum();
        QTRY_COMPARE(p->model()->rowCount(), 40);
        // The appended rows follow the first page, so row 39 holds id 40, the last of 21..40.
        QCOMPARE(p->model()->userId(39), 40);
        // The view lays the new rows out in a later turn; scroll once its range holds them.
        QTRY_VERIFY(p->table()->verticalScrollBar()->maximum() > firstPageEnd);
        p->table()->verticalScrollBar()->setValue(p->table()->verticalScrollBar()->maximum());
        // A second scroll to the new bottom asks for page 3, which gets the no-data answer.
        QTRY_COMPARE(m_backend.requests(kGetUsers).size(), size_t(3));
        QCOMPARE(m_backend.lastRequest<quser::KeyPageReq>(kGetUsers).page(), 3);
        // "Nothing found" past the end is no failure: the footer says so, no toast.
        auto *footer = p->findChild<QLabel *>(QStringLiteral("refreshFooter"));
        QTRY_COMPARE(footer->text(), QStringLiteral("没有更多数据了"));
        QVERIFY(footer->isVisible());
        QVERIFY(env.loading.texts("toast").isEmpty());
        // The counter reads 3 after the empty page.
        QCOMPARE(p->indexController()->page(), 3);
        QTest::qWait(100);
        // 100 ms later there is still no fourth request: the no-more footer stops loading.
        QCOMPARE(m_backend.requests(kGetUsers).size(), size_t(3));

        // A refresh starts over from page 1 and can load more again.
        m_backend.clearScripts();
        m_backend.reply(kGetUsers, numbered(100, 20));
        m_backend.reply(kGetUsers, nothing());
        // F5 on the table starts a refresh from page 1.
        QTest::keyClick(p->table(), Qt::Key_F5);
        QTRY_COMPARE(p->model()->rowCount(), 20);
        QCOMPARE(p->model()->userId(0), 100);
        QCOMPARE(pageOf(m_backend.requests(kGetUsers).front()), 1);
        // The refresh also returns the view to the top.
        QCOMPARE(p->table()->verticalScrollBar()->value(), 0);
    }

    void searchWithoutHits()
    {
        TestEnv env(&m_backend);
        m_backend.reply(kGetUsers, nothing());
        auto p = open();
        QCOMPARE(p->model()->rowCount(), 0);
        // A no-data answer on the first page shows the empty label with the answer's own message.
        QTRY_VERIFY(p->emptyLabel()->isVisible());
        QCOMPARE(p->emptyLabel()->text(), QStringLiteral("无数据"));
        QVERIFY(env.loading.texts("toast").isEmpty());
        // Saves an image of the empty state under this name.
        saveShot(p.get(), "user-list-empty");
    }

    void failuresKeepTheList()
    {
        TestEnv env(&m_backend);
        m_backend.reply(kGetUsers, numbered(1, 20));
        // The second GetUsers answer is a code-3 error. It is kept for the load-more call below.
        m_backend.reply(kGetUsers, nothing(3, "没有权限: 用户管理"));
        auto p = open();
        QCOMPARE(p->model()->rowCount(), 20);
        // A failed account action: its toast, and no reload.
        quser::BaseResp refused;
        refused.set_code(1);
        refused.set_msg("不能禁用自己或超级管理员");
        m_backend.reply(kSetUserInt, refused);
        clickButton(p.get(), 1, UserListModel::action);
        // An action error toasts "获取数据失败:(code)msg".
        QTRY_COMPARE(env.loading.lastText("toast"), QStringLiteral("获取数据失败:(1)不能禁用自己或超级管理员"));
        QTest::qWait(50);
        // A failed action does not reload: there is still only the first GetUsers.
        QCOMPARE(m_backend.requests(kGetUsers).size(), size_t(1));
        QCOMPARE(p->model()->rowCount(), 20);
        // A failed load of more: its toast; the rows stay, and the list ends there.
        p->indexController()->onLoading();
        QTRY_COMPARE(env.loading.lastText("toast"), QStringLiteral("获取数据失败:(3)没有权限: 用户管理"));
        QCOMPARE(p->model()->rowCount(), 20);
        // After a failed load the footer is noMore, so no further pages are attempted until a
        // refresh.
        QCOMPARE(p->indexController()->refreshCtrl()->footer(), RefreshController::Footer::noMore);
        // No answer at all, after a refresh armed loading more again.
        m_backend.clearScripts();
        m_backend.reply(kGetUsers, numbered(1, 20));
        // The second request now fails outright with this code and text instead of answering.
        m_backend.fail(kGetUsers, 14, "backend down");
        // The refresh consumes the 20-row reply and re-arms loading more; the load that follows
        // meets the failure.
        runTask(p->indexController()->onRefresh());
        p->indexController()->onLoading();
        QTRY_VERIFY(env.loading.lastText("toast").contains(QStringLiteral("backend down")));
        // A failure with no answer toasts under a different prefix than an error code does.
        QVERIFY(env.loading.lastText("toast").startsWith(QStringLiteral("服务器开小差儿了:")));
        QCOMPARE(p->model()->rowCount(), 20);
    }

    // A page that arrives after a refresh began belongs to the old list and is dropped.
    void lateAnswersOfAnOldListAreDropped()
    {
        TestEnv env(&m_backend);
        m_backend.reply(kGetUsers, numbered(1, 20));
        m_backend.reply(kGetUsers, numbered(21, 20), 400);
        m_backend.reply(kGetUsers, numbered(500, 3));
        auto p = open();
        // Loads page 2, whose scripted reply comes late.
        p->indexController()->onLoading();
        QTRY_COMPARE(m_backend.requests(kGetUsers).size(), size_t(2));
        // The refresh starts while page 2 is still outstanding and gets the three-row page of ids
        // 500..502.
        p->indexController()->onRefresh();
        QTest::qWait(700);
        // Only the refresh's three rows are shown; the late page 2 added nothing.
        QCOMPARE(p->model()->rowCount(), 3);
        QCOMPARE(p->model()->userId(0), 500);
        // The counter is 2, not 3: the dropped page 2 did not advance it.
        QCOMPARE(p->indexController()->page(), 2);
    }

    void rowOpensTheProfile()
    {
        TestEnv env(&m_backend);
        m_backend.reply(kGetUsers, page({user(7, 1), user(8, 2)}));
        auto p = open();
        const QRect nickCell = p->table()->visualRect(p->model()->index(1, UserListModel::nick));
        // A click on row 1's nick cell opens "/info" with args id 8, that row's user.
        QTest::mouseClick(p->table()->viewport(), Qt::LeftButton, {}, nickCell.center());
        QCOMPARE(env.navigation.moves.size(), 1);
        QCOMPARE(env.navigation.moves[0].route, QStringLiteral("/info"));
        QCOMPARE(env.navigation.moves[0].id, 7);
        QCOMPARE(env.navigation.moves[0].args.value("id").toLongLong(), 8);
        // Outside the approve button but in its cell: the row.
        const QRect reviewCell = p->table()->visualRect(p->model()->index(0, UserListModel::review));
        // A point 3 px inside the top-right corner of row 0's review cell misses user 7's approve
        // button, so it counts as a row click and sends nothing.
        QTest::mouseClick(p->table()->viewport(), Qt::LeftButton, {}, reviewCell.topRight() + QPoint(-3, 3));
        QCOMPARE(env.navigation.moves.size(), 2);
        QCOMPARE(env.navigation.moves[1].args.value("id").toLongLong(), 7);
        QCOMPARE(m_backend.requests(kSetUserInt).size(), size_t(0));
        // Enter on the current row.
        p->table()->setFocus();
        p->table()->setCurrentIndex(p->model()->index(1, 0));
        // Enter opens the profile of the current row, user 8.
        QTest::keyClick(p->table(), Qt::Key_Return);
        QCOMPARE(env.navigation.moves.size(), 3);
        QCOMPARE(env.navigation.moves[2].args.value("id").toLongLong(), 8);
    }

    void contextMenuOffersTheRowsActions()
    {
        TestEnv env(&m_backend);
        // Banned user 7 with cert 3 gets view, approve and activate in that order.
        m_backend.reply(kGetUsers, page({user(7, 3, -1)}));
        auto p = open();
        const QRect row = p->table()->visualRect(p->model()->index(0, UserListModel::acct));
        rightClick(p.get(), row.center());
        auto *menu = p->findChild<QMenu *>(QStringLiteral("userMenu"));
        QVERIFY(menu);
        QStringList labels;
        for (QAction *a : menu->actions())
            labels << a->text();
        QCOMPARE(labels, (QStringList{"查看资料", "审核通过", "激活"}));
        // The second action is approval, which sends cert 4.
        menu->actions()[1]->trigger();
        QTRY_COMPARE(m_backend.requests(kSetUserInt).size(), size_t(1));
        QCOMPARE(m_backend.lastRequest<quser::SetIntReq>(kSetUserInt).value(), 4);
        menu->close();
    }

    // A menu opened on a row acts on that row's user, by id, whatever a reload put in the row
    // meanwhile; so do the row's buttons and a click.
    void aMenuHeldOpenActsOnItsUser()
    {
        TestEnv env(&m_backend);
        // Row 0 is user 7, normal, with no pending certification, so the menu offers only view and
        // disable.
        m_backend.reply(kGetUsers, page({user(7), user(8), user(3, 1)}));
        auto p = open();
        rightClick(p.get(), p->table()->visualRect(p->model()->index(0, UserListModel::nick)).center());
        QMenu *menu = p->findChild<QMenu *>(QStringLiteral("userMenu"));
        QVERIFY(menu);
        QCOMPARE(menuLabels(menu), (QStringList{"查看资料", "禁用"}));

        // A reload under the open menu: another user is in the first row now, banned.
        m_backend.clearScripts();
        // The reload puts banned user 9, with cert 3, in row 0, where user 7 was.
        m_backend.reply(kGetUsers, page({user(9, 3, -1), user(7), user(8)}));
        QTest::keyClick(p->table(), Qt::Key_F5);
        QTRY_COMPARE(p->model()->userId(0), 9);
        // The menu stays open across the reload.
        QVERIFY(menu->isVisible());
        menuAction(menu, QStringLiteral("禁用"))->trigger();
        QTRY_COMPARE(m_backend.requests(kSetUserInt).size(), size_t(1));
        const auto req = m_backend.lastRequest<quser::SetIntReq>(kSetUserInt);
        // The action goes to user 7 with Stat -1, as offered when the menu opened, not to user 9
        // who now fills the row.
        QCOMPARE(req.id(), 7);
        QCOMPARE(req.key(), std::string("Stat"));
        QCOMPARE(req.value(), -1);
        menu->close();
        // Closing destroys the menu, so every right-click builds a new one.
        QTRY_VERIFY(!p->findChild<QMenu *>(QStringLiteral("userMenu")));

        // The buttons and a click act on the row as it is drawn now.
        QTRY_COMPARE(p->indexController()->refreshCtrl()->header(), RefreshController::Header::idle);
        // Row 0 is user 9 now, so its approve button sends cert 4 for id 9.
        clickButton(p.get(), 0, UserListModel::review);
        QTRY_COMPARE(m_backend.requests(kSetUserInt).size(), size_t(2));
        QCOMPARE(m_backend.lastRequest<quser::SetIntReq>(kSetUserInt).id(), 9);
        QCOMPARE(m_backend.lastRequest<quser::SetIntReq>(kSetUserInt).value(), 4);
        QTRY_COMPARE(p->indexController()->refreshCtrl()->header(), RefreshController::Header::idle);
        // Row 1 now holds user 7.
        QTest::mouseClick(p->table()->viewport(), Qt::LeftButton, {},
                          p->table()->visualRect(p->model()->index(1, UserListModel::acct)).center());
        QCOMPARE(env.navigation.moves.last().args.value("id").toLongLong(), 7);
    }

    // The menu key opens the menu on the current row, wherever the platform says it was pressed.
    void theMenuKeyOpensOnTheCurrentRow()
    {
        TestEnv env(&m_backend);
        m_backend.reply(kGetUsers, page({user(7), user(8, 3), user(9)}));
        auto p = open();
        QTableView *table = p->table();
        table->setFocus();
        table->setCurrentIndex(p->model()->index(1, UserListModel::nick));
        // The event's point lies over row 0 in table coordinates, while the current row is row 1.
        const QPoint overFirst = table->viewport()->mapTo(table, table->visualRect(p->model()->index(0, 0)).center());
        QContextMenuEvent key(QContextMenuEvent::Keyboard, overFirst, table->mapToGlobal(overFirst));
        QApplication::sendEvent(table, &key);
        QMenu *menu = p->findChild<QMenu *>(QStringLiteral("userMenu"));
        QVERIFY(menu);
        QTRY_VERIFY(menu->isVisible());
        // The labels are those of row 1's user 8: cert 3 adds approval and stat 1 gives disable.
        QCOMPARE(menuLabels(menu), (QStringList{"查看资料", "审核通过", "禁用"}));
        menuAction(menu, QStringLiteral("查看资料"))->trigger();
        // View opens the profile of user 8, the current row, not row 0 under the point.
        QCOMPARE(env.navigation.lastRoute(), QStringLiteral("/info"));
        QCOMPARE(env.navigation.moves.last().args.value("id").toLongLong(), 8);
        menu->close();
    }

    void addUserReloadsWhenItCloses()
    {
        TestEnv env(&m_backend);
        m_backend.reply(kGetUsers, numbered(1, 2));
        auto p = open();
        // The add button opens the new-user form at route "/add".
        QTest::mouseClick(p->findChild<QWidget *>(QStringLiteral("userAdd")), Qt::LeftButton);
        QCOMPARE(env.navigation.moves.size(), 1);
        QCOMPARE(env.navigation.moves[0].route, QStringLiteral("/add"));
        QCOMPARE(env.navigation.moves[0].id, 7);
        // The recording navigation answers at once, as if the form had closed.
        QTRY_COMPARE(m_backend.requests(kGetUsers).size(), size_t(2));
        // The reload after the form closes starts again from page 1.
        QCOMPARE(m_backend.lastRequest<quser::KeyPageReq>(kGetUsers).page(), 1);
    }

    void screenshots_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void screenshots()
    {
        QFETCH(bool, dark);
        TestEnv env(&m_backend);
        // Applies the theme for the whole application before the page is built.
        AppTheme::instance().apply(dark ? AppTheme::dark() : AppTheme::light());
        QList<quser::UserItem> users;
        const char *const nicks[] = {"小王同学", "静待花开", "李阿姨", "Sunny🌞", "老陈", "一个名字特别特别长的用户昵称示例"};
        for (int i = 0; i < 9; ++i) {
            // A mix of rows for the images: i = 3 is banned, i = 5 is new, and every third row
            // from i = 1 has inviter 5. Gender alternates 1 and 2, and cert runs through 0..6 and
            // wraps.
            quser::UserItem u = user(100 + i, i % 7, i == 3 ? -1 : (i == 5 ? 0 : 1), i % 3 == 1 ? 5 : 0, 1 + i % 2);
            // Nicknames cycle through six, including an emoji and a very long one.
            u.set_nick(nicks[i % 6]);
            users << u;
        }
        // A long account value for the account column.
        users[4].set_acct("someone.with.a.long.address@example.com");
        m_backend.reply(kGetUsers, page(users));
        auto p = open();
        p->searchBox()->setText(QStringLiteral("王"));
        // 300 ms is shorter than the search wait, so the image shows the typed text before any
        // search is sent.
        QTest::qWait(300);
        saveShot(p.get(), dark ? "user-list-dark" : "user-list");
    }
};

// Test entry point for this class; the moc include after it compiles the Q_OBJECT class declared
// in this .cpp.
QEL_TEST_MAIN(TestUserList)
#include "tst_user_list.moc"
