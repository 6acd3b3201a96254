// Staff and rights against a seeded qel-devserver: the platform's super-administrator gives a
// staff member the merchant right through the permission editor, and that member's merchants
// section, denied before, opens; a member's own change applies to his session at once; a
// registered user is found by account and added.
#include "api/qel_shop.h"
#include "components/shop_grid_view.h"
#include "controls/button_flat_widget.h"
#include "controls/button_widget.h"
#include "controls/check_widget.h"
#include "controls/form_field.h"
#include "controls/text_field.h"
#include "controls/text_widget.h"
#include "pages/actor/act_nav_page.h"
#include "pages/actor/actor_acl_controller.h"
#include "pages/actor/actor_acl_page.h"
#include "pages/actor/actor_index_controller.h"
#include "pages/actor/actor_index_page.h"
#include "pages/actor/actor_info_controller.h"
#include "pages/actor/actor_list_view.h"
#include "pages/actor/actor_page.h"
#include "pages/shop/shop_index_page.h"
#include "pages/shop/shop_nav_page.h"
#include "services/loading.h"
#include "services/session.h"
#include "support/console_window.h"
#include "support/devserver_fixture.h"
#include "support/screenshot.h"
#include "support/test_env.h"
#include "ui/router.h"

#include <QLineEdit>
#include <QtTest>

namespace {

// Returns the page on top of the staff navigator, or null when there is no navigator or it shows
// another page, such as the rights editor.
ActorIndexPage *staffList(ConsoleWindow &console)
{
    StackNavigator *nav = console.navigator(ActNavPage::kId);
    return nav ? qobject_cast<ActorIndexPage *>(nav->currentPage()) : nullptr;
}

// Opens the main window on the staff section and waits for its list; null when it did not come.
ActorIndexPage *openStaffList(ConsoleWindow &console, int atLeast)
{
    // Selecting the section by its title returns a placeholder, not an ActNavPage, when the
    // signed-in user may not open it.
    if (!console.openMain() || !qobject_cast<ActNavPage *>(console.section(QStringLiteral("权限管理"))))
        return nullptr;
    ActorIndexPage *list = staffList(console);
    // The list fills asynchronously, so this waits up to 15 seconds for at least atLeast rows.
    if (!list || !QTest::qWaitFor([&] { return list->list()->actors()->rowCount() >= atLeast; }, 15000))
        return nullptr;
    return list;
}

// The row of the member with this account, or -1.
int rowOf(ActorIndexPage *page, const QString &acct)
{
    // Linear scan over the list model's rows; the first match wins.
    const auto &rows = page->list()->actors()->rows();
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].acct == acct)
            return i;
    return -1;
}

// Opens the member's rights, ticks the module and saves; back on a fresh staff list.
void grant(ConsoleWindow &console, const QString &acct, const char *module)
{
    ActorIndexPage *list = staffList(console);
    QVERIFY(list);
    // Waits because the list may still be loading or reloading.
    QTRY_VERIFY_WITH_TIMEOUT(rowOf(list, acct) >= 0, 15000);
    const int row = rowOf(list, acct);
    // A click inside the row's rights chips opens the rights editor, as the route check below
    // confirms.
    QTest::mouseClick(list->list()->viewport(), Qt::LeftButton, {}, list->list()->chipsRect(row).center());
    StackNavigator *nav = console.navigator(ActNavPage::kId);
    QTRY_COMPARE(nav->currentRoute(), QStringLiteral("/acl"));
    auto *acl = qobject_cast<ActorAclPage *>(nav->currentPage());
    QVERIFY(acl);
    // The check boxes appear only once the member's current rights have arrived.
    QTRY_VERIFY(!acl->checks().isEmpty());
    // Each right's box is named "acl_" plus the module key, for example "acl_shop".
    auto *check = acl->findChild<CheckWidget *>(QStringLiteral("acl_") + QLatin1String(module));
    QVERIFY(check);
    // The member must not hold the right yet, otherwise the click below would remove it instead of
    // granting it.
    QVERIFY(!check->value());
    QTest::mouseClick(check, Qt::LeftButton);
    QVERIFY(check->value());
    saveShot(console.screens(), QStringLiteral("e2e-acl-%1").arg(QLatin1String(module)));
    QTest::mouseClick(acl->saveButton(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(nav->currentRoute(), QStringLiteral("/index"), 15000);
    // A different page pointer means the list was rebuilt after saving, so callers must fetch it
    // again with staffList() instead of reusing an older pointer.
    QTRY_VERIFY(staffList(console) != list);
}

} // namespace

// The server starts once for the whole class, and its data persists from one test function to the
// next, so later tests see earlier grants and additions.
class TestActorE2e : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<DevServer> m_server;
    std::unique_ptr<TestEnv> m_env;

    // The account name the server seeded for a role.
    QString account(const QString &role) const { return m_server->account(role).account; }

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<DevServer>(true);
        QVERIFY2(m_server->start(), qPrintable(m_server->lastError()));
    }
    // Each test function starts from a fresh environment; cleanup() drops it so no session carries
    // over.
    void init() { renewEnv(m_env, *m_server); }
    void cleanup() { m_env.reset(); }
    void cleanupTestCase() { m_server.reset(); }

    void aGivenRightTakesEffectOnASection()
    {
        // Before: the platform's operations clerk may not open the merchants.
        QString problem = devWorkAs(*m_env, *m_server, QStringLiteral("platform_staff"), 0);
        // Any non-empty text is the reason signing in as the role failed.
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        {
            ConsoleWindow console;
            QVERIFY(console.openMain());
            QWidget *section = console.section(QStringLiteral("商家管理"));
            QVERIFY(section);
            // A section the user may not open is shown as a placeholder widget named
            // "deniedSection".
            QCOMPARE(section->objectName(), QStringLiteral("deniedSection"));
        }

        // The super-administrator ticks "商家管理" for him.
        renewEnv(m_env, *m_server);
        // Switching users requires a new environment; the previous user's session is discarded
        // first.
        problem = devWorkAs(*m_env, *m_server, QStringLiteral("super_admin"), 0);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        {
            ConsoleWindow console;
            ActorIndexPage *list = openStaffList(console, 3);
            QVERIFY(list);
            // Lets layout and painting settle before the screenshot.
            QTest::qWait(500);
            saveShot(console.screens(), "e2e-staff-list");
            grant(console, account("platform_staff"), "shop");
            list = staffList(console);
            QTRY_VERIFY_WITH_TIMEOUT(rowOf(list, account("platform_staff")) >= 0, 15000);
            // The refreshed row must now show the shop module among its chips.
            QVERIFY(list->list()->actors()->row(rowOf(list, account("platform_staff")))->chips.contains(QelMods::shop));
            // The toast's text is read from what the loading service recorded.
            QCOMPARE(m_env->loading.lastText("toast"), QStringLiteral("保存成功"));
        }

        // After: signed in again, he opens the merchants and may change one.
        renewEnv(m_env, *m_server);
        problem = devWorkAs(*m_env, *m_server, QStringLiteral("platform_staff"), 0);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        // The rights returned at the new sign-in include the shop module.
        QVERIFY(QelAcl::hasAcl(QelMods::shop, m_env->session->acl()));
        ConsoleWindow console;
        QVERIFY(console.openMain());
        QVERIFY(qobject_cast<ShopNavPage *>(console.section(QStringLiteral("商家管理"))));
        auto *shops = qobject_cast<ShopIndexPage *>(console.navigator(ShopNavPage::kId)->currentPage());
        QVERIFY(shops);
        QTRY_VERIFY_WITH_TIMEOUT(shops->grid()->shops()->rowCount() >= 20, 15000);
        // Beyond opening the section, a direct get and set of one merchant checks that the server
        // accepts his change.
        qshop::IDReq one;
        one.set_id(2);
        const auto got = runAwait(QelShop::to().getShop(one));
        // A reply code of 0 is what this test treats as success.
        QVERIFY(got.ok() && got->code() == 0);
        qshop::ShopInfo changed = got->data();
        changed.set_alias("康宁社区卫生中心");
        const auto saved = runAwait(QelShop::to().setShop(changed));
        QVERIFY(saved.ok());
        QCOMPARE(saved->code(), 0);
        QTest::qWait(300);
        saveShot(console.screens(), "e2e-staff-granted-shop");
    }

    void ownRightsApplyToTheSessionAtOnce()
    {
        // The pharmacy manager takes "商家管理" from himself: his session loses it at once.
        const QString problem = devWorkAs(*m_env, *m_server, QStringLiteral("merchant_staff"), 1);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        // He must hold the right before giving it up, otherwise the check below proves nothing.
        QVERIFY(QelAcl::hasAcl(QelMods::shop, m_env->session->acl()));
        ConsoleWindow console;
        ActorIndexPage *list = openStaffList(console, 1);
        QVERIFY(list);
        const QString me = account("merchant_staff");
        QTRY_VERIFY_WITH_TIMEOUT(rowOf(list, me) >= 0, 15000);
        QTest::mouseClick(list->list()->viewport(), Qt::LeftButton, {},
                          list->list()->chipsRect(rowOf(list, me)).center());
        StackNavigator *nav = console.navigator(ActNavPage::kId);
        QTRY_COMPARE(nav->currentRoute(), QStringLiteral("/acl"));
        auto *acl = qobject_cast<ActorAclPage *>(nav->currentPage());
        QTRY_COMPARE(acl->checks().size(), 13); // a merchant's page
        auto *shop = acl->findChild<CheckWidget *>(QStringLiteral("acl_shop"));
        QVERIFY(shop && shop->value());
        // The box starts ticked, so this click removes his own right.
        QTest::mouseClick(shop, Qt::LeftButton);
        QTest::mouseClick(acl->saveButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(nav->currentRoute(), QStringLiteral("/index"), 15000);
        // His session's rights change without signing in again.
        QVERIFY(!QelAcl::hasAcl(QelMods::shop, m_env->session->acl()));
        QCOMPARE(m_env->session->acl().split(':').size(), 16);
        QWidget *section = console.section(QStringLiteral("商家管理"));
        QVERIFY(section);
        // The section in the window already open turns into the denied placeholder.
        QCOMPARE(section->objectName(), QStringLiteral("deniedSection"));
    }

    void findAndAddARegisteredUser()
    {
        const QString problem = devWorkAs(*m_env, *m_server, QStringLiteral("super_admin"), 0);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        ConsoleWindow console;
        ActorIndexPage *list = openStaffList(console, 3);
        QVERIFY(list);
        // The row count is recorded so the add and the later removal can each be measured against
        // it.
        const int before = list->list()->actors()->rowCount();
        QTest::mouseClick(list->addButton(), Qt::LeftButton);
        StackNavigator *nav = console.navigator(ActNavPage::kId);
        // The add button opens the add page on route "/opa".
        QTRY_COMPARE(nav->currentRoute(), QStringLiteral("/opa"));
        auto *add = qobject_cast<ActorPage *>(nav->currentPage());
        QVERIFY(add);

        // The merchant's manager is staff of another merchant, not of the platform.
        QLineEdit *edit = add->acctField()->field()->lineEdit();
        QTest::keyClicks(edit, account("merchant_staff"));
        QTest::keyClick(edit, Qt::Key_Return);
        // The add button becomes enabled only after a search finds an addable user, so it also
        // signals that the search finished.
        QTRY_VERIFY_WITH_TIMEOUT(add->addButton()->isEnabled(), 15000);
        QCOMPARE(add->status()->text(), QStringLiteral("该用户可添加！"));
        QCOMPARE(add->foundNick()->text(), QStringLiteral("仁心药房店长"));
        QTest::qWait(300);
        saveShot(console.screens(), "e2e-staff-add-found");

        // The platform's operations clerk is staff here already.
        edit->clear();
        QTest::keyClicks(edit, account("platform_staff"));
        // The search button triggers the same search as Return.
        QTest::mouseClick(add->searchButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(add->status()->text(), QStringLiteral("该用户已添加过！"), 15000);
        QVERIFY(!add->addButton()->isEnabled());

        // An account nobody registered.
        edit->clear();
        QTest::keyClicks(edit, "13000000000");
        QTest::mouseClick(add->searchButton(), Qt::LeftButton);
        // For an unknown account, the page shows its prompt and the loading service records a
        // toast.
        QTRY_VERIFY_WITH_TIMEOUT(add->prompt()->isVisible(), 15000);
        QCOMPARE(m_env->loading.lastText("toast"), QStringLiteral("无此用户"));

        // The field is searched again, since the unknown account left the add button disabled.
        edit->clear();
        QTest::keyClicks(edit, account("merchant_staff"));
        QTest::keyClick(edit, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(add->addButton()->isEnabled(), 15000);
        QTest::mouseClick(add->addButton(), Qt::LeftButton);
        // A successful add returns the navigator to route "/list".
        QTRY_COMPARE_WITH_TIMEOUT(nav->currentRoute(), QStringLiteral("/list"), 15000);
        QCOMPARE(m_env->loading.lastText("toast"), QStringLiteral("添加用户成功！"));
        list = staffList(console);
        QTRY_COMPARE_WITH_TIMEOUT(list->list()->actors()->rowCount(), before + 1, 15000);
        const int row = rowOf(list, account("merchant_staff"));
        QVERIFY(row >= 0);
        // A newly added member holds no rights.
        QVERIFY(list->list()->actors()->row(row)->chips.isEmpty());
        // The add page was popped, leaving only the list.
        QCOMPARE(nav->depth(), 1);

        // And removed again with its red button.
        QTest::mouseClick(list->list()->viewport(), Qt::LeftButton, {}, list->list()->deleteButtonRect(row).center());
        QTRY_COMPARE_WITH_TIMEOUT(list->list()->actors()->rowCount(), before, 15000);
        QCOMPARE(rowOf(list, account("merchant_staff")), -1);
    }
};

QEL_TEST_MAIN(TestActorE2e)
#include "tst_actor_e2e.moc"
