// The users section against a seeded qel-devserver, signed in as the platform's staff with the
// user right: approve a pending certification from the list, ban and re-activate an account,
// register a user on someone's behalf, and open a certified user's profile with documents and
// health cards.
#include "controls/button_flat_widget.h"
#include "controls/check_widget.h"
#include "controls/input_widget.h"
#include "controls/image_widget.h"
#include "controls/item_cell_delegate.h"
#include "controls/item_pictures.h"
#include "controls/qr_code_widget.h"
#include "controls/text_field.h"
#include "controls/title_input_widget.h"
#include "controls/title_text_widget.h"
#include "controls/text_widget.h"
#include "api/qel_user.h"
#include "pages/user/user_add_controller.h"
#include "pages/user/user_add_page.h"
#include "pages/user/user_cards_model.h"
#include "pages/user/user_index_controller.h"
#include "pages/user/user_index_page.h"
#include "pages/user/user_info_controller.h"
#include "pages/user/user_info_page.h"
#include "pages/user/user_list_model.h"
#include "support/devserver_fixture.h"
#include "support/screenshot.h"
#include "support/test_env.h"
#include "ui/app_theme.h"

#include <QTableView>
#include <QtTest>

namespace {

const std::string kGetUsers = "/quser.User/GetUsers";

// On any failure this gives a default Profile, whose cert() and stat() read 0, so the QTRY waits
// that call it simply keep polling.
quser::Profile fetchUser(qint64 id)
{
    quser::IDReq req;
    req.set_id(id);
    const auto reply = runAwait(QelUser::to().getUser(req));
    return reply && reply->code() == 0 ? reply->data() : quser::Profile();
}

// The row of user id in the list, or -1.
int rowOf(UserIndexPage *page, qint64 id)
{
    for (int row = 0; row < page->model()->rowCount(); ++row)
        if (page->model()->userId(row) == id)
            return row;
    return -1;
}

bool idle(UserIndexPage *page)
{
    // The list counts as settled when its refresh controller's header is back to idle.
    return page->indexController()->refreshCtrl()->header() == RefreshController::Header::idle;
}

void click(UserIndexPage *page, int row, int column)
{
    // An empty rectangle means the delegate drew no button in that cell. The click goes to its
    // centre in viewport coordinates, as a user's click would.
    const QRect button = page->delegate()->buttonRect(page->model()->index(row, column));
    QVERIFY(!button.isEmpty());
    QTest::mouseClick(page->table()->viewport(), Qt::LeftButton, {}, button.center());
}

} // namespace

class TestUserE2e : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<DevServer> m_server;
    std::unique_ptr<TestEnv> m_env;
    quser::Profile m_staff;

    // Sized and shown like the real window. The QTRY check is wrapped in a lambda because the
    // QTest macros return on failure, which only works inside a void function.
    std::unique_ptr<UserIndexPage> openList()
    {
        auto page = std::make_unique<UserIndexPage>();
        page->resize(1520, 780);
        page->show();
        [&] { QTRY_VERIFY_WITH_TIMEOUT(page->model()->rowCount() > 0 && idle(page.get()), 15000); }();
        return page;
    }

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<DevServer>(true);
        QVERIFY2(m_server->start(), qPrintable(m_server->lastError()));
        renewEnv(m_env, *m_server);
        QString token;
        const QString problem = devSignInAs(*m_env, *m_server, QStringLiteral("platform_staff"), &m_staff, &token);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        // The session is logged in as well, so pages read the staff member from it rather than
        // only from the request header.
        runTask(m_env->session->login(m_staff, token));
        // A fixed light theme keeps the saved screenshots comparable.
        AppTheme::instance().apply(AppTheme::light());
    }
    // Clears the recorded toasts and errors, so each test only sees what it caused itself.
    void init() { m_env->loading.events.clear(); }
    void cleanupTestCase()
    {
        m_env.reset();
        m_server.reset();
    }

    void approveACertification()
    {
        auto page = openList();
        // The seeded data fills a whole first page of 20 rows.
        QCOMPARE(page->model()->rowCount(), 20);
        // The avatars come from the object store.
        const QString avatar = page->model()->index(0, UserListModel::avatar).data(ItemRoles::PictureUrl).toString();
        // Waits until the first avatar has been fetched and shown; the short pause then lets it
        // paint before the screenshot.
        QTRY_COMPARE_WITH_TIMEOUT(page->delegate()->pictures()->state(avatar), ItemPictures::State::shown, 15000);
        QTest::qWait(300);
        saveShot(page.get(), "e2e-user-list");
        // Only the users waiting for a check.
        QTest::mouseClick(page->pendingBox(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(idle(page.get()) && page->model()->rowCount() > 0, 15000);
        int row = -1;
        for (int r = 0; r < page->model()->rowCount(); ++r) {
            const qint64 cert = page->model()->users()[r].cert();
            // With the pending filter on, every row must be at step 1, 3 or 5; the first row that
            // canApprove accepts is the one used.
            QVERIFY2(cert == 1 || cert == 3 || cert == 5, qPrintable(QString::number(cert)));
            if (row < 0 && UserIndexController::canApprove(cert))
                row = r;
        }
        QVERIFY(row >= 0);
        const qint64 id = page->model()->userId(row);
        const qint64 cert = page->model()->users()[row].cert();
        saveShot(page.get(), "e2e-user-pending");

        click(page.get(), row, UserListModel::review);
        // Approved: one step on, and no longer waiting.
        QTRY_COMPARE_WITH_TIMEOUT(fetchUser(id).cert(), cert + 1, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(idle(page.get()) && page->model()->rowCount() > 0, 15000);
        QCOMPARE(rowOf(page.get(), id), -1);
        // No toast means no error was shown during the approval.
        QVERIFY(m_env->loading.texts("toast").isEmpty());
    }

    void banAndActivate()
    {
        auto page = openList();
        int row = -1;
        const std::string superAdmin = m_server->account(QStringLiteral("super_admin")).account.toStdString();
        for (int r = 0; r < page->model()->rowCount() && row < 0; ++r) {
            const quser::UserItem &u = page->model()->users()[r];
            // Picks an active account (stat 1) that is neither the signed-in staff member nor the
            // super admin.
            if (u.stat() == 1 && u.id() != m_staff.id() && u.acct() != superAdmin)
                row = r;
        }
        QVERIFY(row >= 0);
        const qint64 id = page->model()->userId(row);
        click(page.get(), row, UserListModel::action);
        QTRY_COMPARE_WITH_TIMEOUT(fetchUser(id).stat(), -1, 15000);
        // The list reloads after the ban, so the user's row is looked up again before its cells
        // are read.
        QTRY_VERIFY_WITH_TIMEOUT(idle(page.get()) && rowOf(page.get(), id) >= 0, 15000);
        row = rowOf(page.get(), id);
        // Both the status text and the action button's label must now show the banned state and
        // offer re-activation.
        QCOMPARE(page->model()->index(row, UserListModel::stat).data().toString(), QStringLiteral("被封"));
        QCOMPARE(page->model()->index(row, UserListModel::action).data().toString(), QStringLiteral("激活"));
        click(page.get(), row, UserListModel::action);
        QTRY_COMPARE_WITH_TIMEOUT(fetchUser(id).stat(), 1, 15000);
        // The signed-in staff member cannot ban himself: the server says so, the toast shows it.
        page->indexController()->onDisUser(m_staff.id());
        QTRY_VERIFY_WITH_TIMEOUT(!m_env->loading.texts("toast").isEmpty(), 15000);
        QVERIFY(m_env->loading.lastText("toast").startsWith(QStringLiteral("获取数据失败:(1)")));
        QCOMPARE(fetchUser(m_staff.id()).stat(), 1);
    }

    void registerOnSomeonesBehalf()
    {
        auto form = std::make_unique<UserAddPage>();
        form->resize(900, 600);
        form->show();
        const QString acct = QStringLiteral("13911112222");
        // The trailing space has to be trimmed before saving, since the list search below expects
        // the account exactly.
        form->acctField()->setText(acct + QStringLiteral(" "));
        form->passwdField()->setText(QStringLiteral("secret66"));
        form->passwd2Field()->setText(QStringLiteral("secret66"));
        form->nickField()->setText(QStringLiteral("新用户小赵"));
        form->remarkField()->setText(QStringLiteral("社区活动现场登记"));
        QTest::mouseClick(form->shipRadios()[1], Qt::LeftButton);
        QTest::mouseClick(form->saveButton(), Qt::LeftButton);
        // Saving ends with a recorded "back" move, with id 7.
        QTRY_VERIFY_WITH_TIMEOUT(!m_env->navigation.moves.isEmpty(), 15000);
        QCOMPARE(m_env->navigation.moves.last().op, QStringLiteral("back"));
        QCOMPARE(m_env->navigation.moves.last().id, 7);

        auto page = openList();
        page->searchBox()->setText(acct);
        QTRY_VERIFY_WITH_TIMEOUT(idle(page.get()) && page->model()->rowCount() == 1 &&
                                     page->model()->users()[0].acct() == acct.toStdString(),
                                 15000);
        const quser::UserItem made = page->model()->users()[0];
        QCOMPARE(QString::fromStdString(made.nick()), QStringLiteral("新用户小赵"));
        // Made on someone's behalf, so the inviter is the staff member and the inviter column
        // shows the on-behalf label instead of a name.
        QCOMPARE(made.inviter(), m_staff.id());
        QCOMPARE(page->model()->index(0, UserListModel::inviter).data().toString(), QStringLiteral("代维"));
        QCOMPARE(page->model()->index(0, UserListModel::stat).data().toString(), QStringLiteral("新建"));
        // The same account again: refused by the server, the form keeps its content.
        form->saveButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(m_env->loading.lastText("error").contains(QStringLiteral("帐号已注册")), 15000);
    }

    void profileWithDocumentsAndCards()
    {
        // A certified user with health cards.
        qint64 id = 0;
        // Scans at most five pages of 20 users for the first user at cert step 2 with at least one
        // card. Once one is found, the id check skips the rest of the page and ends the loop.
        for (int page = 1; page <= 5 && id == 0; ++page) {
            quser::KeyPageReq req;
            req.set_id(-1);
            req.set_tp(99);
            req.set_page(page);
            req.set_pagesize(20);
            const auto users = runAwait(QelUser::to().getUsers(req));
            QVERIFY(users && users->code() == 0);
            for (const auto &u : users->data()) {
                if (u.cert() != 2 || id != 0)
                    continue;
                quser::KeyPageReq cards;
                cards.set_id(u.id());
                cards.set_page(1);
                cards.set_pagesize(20);
                const auto found = runAwait(QelCard::to().getCards(cards));
                if (found && found->code() == 0 && found->data_size() > 0)
                    id = u.id();
            }
        }
        QVERIFY(id != 0);
        // The page takes the user id through its route arguments, as navigation would pass it.
        UserInfoPage page(QVariantMap{{"id", id}});
        page.resize(1528, 825);
        page.show();
        QTRY_VERIFY_WITH_TIMEOUT(page.infoController()->user.id() == id, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(page.cardsModel()->rowCount() > 0, 15000);
        QVERIFY(page.findChild<TitleTextWidget *>("profileName")->value()->text().size() >= 2);
        auto *front = page.findChild<ImageWidget *>("profileDocFront");
        QVERIFY(front->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(front->state(), ImageWidget::State::shown, 15000);
        // The QR text is a fixed app link followed by the user id.
        QCOMPARE(page.qrCode()->text(), QStringLiteral("app:qeldoc/me/my_qrcode/myqrcode?id=") + QString::number(id));
        QVERIFY(m_env->loading.texts("error").isEmpty());
        // A pause so that late pictures are painted before the screenshot.
        QTest::qWait(500);
        saveShot(&page, "e2e-user-profile");
    }
};

QEL_TEST_MAIN(TestUserE2e)
#include "tst_user_e2e.moc"
