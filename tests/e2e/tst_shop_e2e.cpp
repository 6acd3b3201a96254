// The merchants section against a seeded qel-devserver: the platform's merchant list page by page,
// a new merchant created with a cropped logo through the editor, found again by search, edited and
// deleted; and a merchant's staff seeing their own merchant alone.
#include "api/qel_shop.h"
#include "components/shop_grid_view.h"
#include "controls/avatar_edit_widget.h"
#include "controls/button_flat_widget.h"
#include "controls/button_widget.h"
#include "controls/input_widget.h"
#include "controls/text_field.h"
#include "controls/text_widget.h"
#include "controls/title_input_widget.h"
#include "models/shop_info_model.h"
#include "controllers/refresh_controller.h"
#include "pages/shop/shop_del_dialog.h"
#include "pages/shop/shop_index_controller.h"
#include "pages/shop/shop_index_page.h"
#include "pages/shop/shop_info_controller.h"
#include "pages/shop/shop_info_page.h"
#include "pages/shop/shop_nav_page.h"
#include "services/loading.h"
#include "support/console_window.h"
#include "support/devserver_fixture.h"
#include "support/recording_dialogs.h"
#include "support/screenshot.h"
#include "support/show_page.h"
#include "support/test_env.h"
#include "support/test_pictures.h"
#include "ui/router.h"

#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Scrolls down until the list says there is no more.
void scrollToTheEnd(ShopIndexPage *list)
{
    // The comma expression runs again on every retry. Each poll scrolls to the bottom, which can
    // start the next page, then checks the footer, for up to 15 s.
    QTRY_VERIFY_WITH_TIMEOUT((list->grid()->scrollToBottom(),
                              list->shopController()->refresher()->footer() == RefreshController::Footer::noMore),
                             15000);
}

ShopIndexPage *listOf(StackNavigator *nav)
{
    // Null when there is no navigator or its current page is not a ShopIndexPage.
    return nav ? qobject_cast<ShopIndexPage *>(nav->currentPage()) : nullptr;
}

} // namespace

class TestShopE2e : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<DevServer> m_server;
    std::unique_ptr<TestEnv> m_env;
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<DevServer>(true);
        QVERIFY2(m_server->start(), qPrintable(m_server->lastError()));
    }
    // Each test gets a fresh environment, while the server lives across the whole run.
    void init() { renewEnv(m_env, *m_server); }
    void cleanup() { m_env.reset(); }
    void cleanupTestCase() { m_server.reset(); }

    void createAMerchantWithALogo()
    {
        // Works as super_admin for shop 0; a non-empty return is the error text.
        const QString problem = devWorkAs(*m_env, *m_server, QStringLiteral("super_admin"), 0);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        RecordingFileDialogs dialogs;
        ConsoleWindow console;
        QVERIFY(console.openMain());
        // The section is looked up by its label and must be a ShopNavPage.
        QVERIFY(qobject_cast<ShopNavPage *>(console.section(QStringLiteral("商家管理"))));
        StackNavigator *nav = console.navigator(ShopNavPage::kId);
        ShopIndexPage *list = listOf(nav);
        QVERIFY(list);
        // The demo's merchants, a page of 20 and then the rest.
        QTRY_VERIFY_WITH_TIMEOUT(list->grid()->shops()->rowCount() >= 20, 15000);
        QTest::qWait(500); // logos arrive from the object store
        saveShot(console.screens(), "e2e-shop-list");
        scrollToTheEnd(list);
        QVERIFY(list->grid()->shops()->rowCount() > 20);
        // The full count after the last page is kept. After the new merchant is deleted, the list
        // must return to it.
        const int merchants = list->grid()->shops()->rowCount();

        // "新增": a new merchant in navigator 5.
        QTest::mouseClick(list->addButton(), Qt::LeftButton);
        QTRY_COMPARE(nav->currentRoute(), QStringLiteral("/info"));
        auto *editor = qobject_cast<ShopInfoPage *>(nav->currentPage());
        QVERIFY(editor);
        QVERIFY(editor->closeButton()->isVisible());

        // The logo: picked, cropped square on the crop screen, shown in the editor.
        QImage photo(900, 500, QImage::Format_RGB32);
        photo.fill(QColor(0x2E, 0x7D, 0x32));
        const QString path = m_dir.filePath(QStringLiteral("logo.jpg"));
        QVERIFY(photo.save(path, "JPG"));
        dialogs.pictures.push_back(path);
        QTest::mouseClick(editor->logoButton(), Qt::LeftButton);
        // The crop screen opens on console.screens(), not on the section navigator. Return accepts
        // the crop, and screens returns to "/".
        QTRY_COMPARE_WITH_TIMEOUT(console.screens()->currentRoute(), QStringLiteral("/avatar_edit"), 10000);
        auto *crop = qobject_cast<AvatarEditWidget *>(console.screens()->currentPage());
        QVERIFY(crop);
        QTest::qWait(100);
        QTest::keyClick(crop, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(console.screens()->currentRoute(), QStringLiteral("/"), 15000);
        QTRY_VERIFY(editor->infoController()->logo.isPicked());
        QTRY_VERIFY(!Loading::inputBlocked());
        // The picked bytes are the cropped square, not the original 900×500.
        QCOMPARE(QImage::fromData(editor->infoController()->logo._rawBytes).size(), QSize(500, 500));

        typeText(editor->nameInput()->field()->lineEdit(), QStringLiteral("测试康复中心"));
        typeText(editor->fullNameInput()->field()->lineEdit(), QStringLiteral("测试康复服务有限公司"));
        typeText(editor->ownerInput()->field()->lineEdit(), QStringLiteral("张三"));
        typeText(editor->phoneInput()->field()->lineEdit(), QStringLiteral("021-12345678"));
        saveShot(console.screens(), "e2e-shop-new");
        // Saving pops back to /index, and the list loads again from its first page.
        QTest::mouseClick(editor->saveButton(), Qt::LeftButton);

        // Saved: back on the list, which loads again from the first page.
        QTRY_COMPARE_WITH_TIMEOUT(nav->currentRoute(), QStringLiteral("/index"), 15000);
        QTRY_VERIFY(!Loading::inputBlocked());
        // The search narrows the list to the new merchant alone.
        typeText(list->searchBox()->lineEdit(), QStringLiteral("测试康复"));
        QTRY_COMPARE_WITH_TIMEOUT(list->grid()->shops()->rowCount(), 1, 15000);
        const ShopItem created = list->grid()->shops()->items().first();
        QCOMPARE(created.alias, QStringLiteral("测试康复中心"));
        QVERIFY(created.id > 0);

        // The record and its logo as stored.
        qshop::IDReq req;
        req.set_id(created.id);
        // The record is read straight from the server, not from the list.
        const auto stored = runAwait(QelShop::to().getShop(req));
        QVERIFY(stored.ok() && stored->code() == 0);
        const auto info = ShopInfoModel::fromInfo(stored->data().info());
        QVERIFY2(info.ok(), qPrintable(info.error()));
        QCOMPARE(info->name, QStringLiteral("测试康复服务有限公司"));
        QCOMPARE(info->owner, QStringLiteral("张三"));
        // No id picture was given, so that field is stored empty.
        QCOMPARE(info->idpic, QString());
        // The creator's uid is stored as the owner.
        QCOMPARE(stored->data().owner(), m_env->session->uid());
        // The stored logo lives at /qelshop/<id>.jpg.
        const HttpResult logo = devHttp(*m_server, "GET", "/qelshop/" + QByteArray::number(created.id) + ".jpg");
        QCOMPARE(logo.status, 200);
        QCOMPARE(QImage::fromData(logo.body).size(), QSize(500, 500));
        QCOMPARE(QImage::fromData(logo.body).pixelColor(250, 250).green() > 100, true);
        QTest::qWait(500);
        saveShot(console.screens(), "e2e-shop-found");

        // Edit it: open the card, change the telephone, save.
        QTest::mouseClick(list->grid()->viewport(), Qt::LeftButton, {}, list->grid()->tileRect(0).center());
        QTRY_COMPARE(nav->currentRoute(), QStringLiteral("/info"));
        editor = qobject_cast<ShopInfoPage *>(nav->currentPage());
        QVERIFY(editor);
        QTRY_COMPARE(editor->phoneInput()->text(), QStringLiteral("021-12345678"));
        QVERIFY(editor->deleteButton()->isVisible());
        // Select-all makes the typed number replace the old one. Return then saves just as the
        // button does.
        editor->phoneInput()->field()->lineEdit()->selectAll();
        typeText(editor->phoneInput()->field()->lineEdit(), QStringLiteral("400-600-7000"));
        QTest::keyClick(editor->phoneInput()->field()->lineEdit(), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(nav->currentRoute(), QStringLiteral("/index"), 15000);
        const auto edited = runAwait(QelShop::to().getShop(req));
        QCOMPARE(ShopInfoModel::fromInfo(edited->data().info())->phone, QStringLiteral("400-600-7000"));
        QTRY_VERIFY(!Loading::inputBlocked());

        // And delete it, confirming the warning.
        QTRY_COMPARE_WITH_TIMEOUT(list->grid()->shops()->rowCount(), 1, 15000);
        QTest::mouseClick(list->grid()->viewport(), Qt::LeftButton, {}, list->grid()->tileRect(0).center());
        QTRY_COMPARE(nav->currentRoute(), QStringLiteral("/info"));
        editor = qobject_cast<ShopInfoPage *>(nav->currentPage());
        QTest::mouseClick(editor->deleteButton(), Qt::LeftButton);
        // Delete opens a warning dialog, and the record goes only after confirming it.
        QTRY_VERIFY(editor->deleteDialog() && editor->deleteDialog()->isVisible());
        QTest::mouseClick(editor->deleteDialog()->confirmButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(nav->currentRoute(), QStringLiteral("/index"), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(list->grid()->shops()->rowCount(), 0, 15000);
        QTRY_VERIFY(list->emptyText()->isVisible());
        // Clearing the search reloads everything. Scrolling to the end must give the count from
        // before the new merchant was created.
        list->searchBox()->setText(QString());
        QTRY_VERIFY_WITH_TIMEOUT(list->grid()->shops()->rowCount() >= 20, 15000);
        scrollToTheEnd(list);
        QCOMPARE(list->grid()->shops()->rowCount(), merchants);
        QTRY_VERIFY(!Loading::inputBlocked());
    }

    void merchantStaffSeeTheirOwnMerchant()
    {
        const QString problem = devWorkAs(*m_env, *m_server, QStringLiteral("merchant_staff"), 1);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        ConsoleWindow console;
        QVERIFY(console.openMain());
        QVERIFY(qobject_cast<ShopNavPage *>(console.section(QStringLiteral("商家管理"))));
        ShopIndexPage *list = listOf(console.navigator(ShopNavPage::kId));
        QVERIFY(list);
        // Merchant 1's staff see exactly one merchant.
        QTRY_COMPARE_WITH_TIMEOUT(list->grid()->shops()->rowCount(), 1, 15000);
        QCOMPARE(list->grid()->shops()->items().first().alias, QStringLiteral("仁心大药房"));
        // For this role, addButton() returns null.
        QVERIFY(!list->addButton());
        QTest::qWait(500);
        saveShot(console.screens(), "e2e-shop-merchant");
    }
};

QEL_TEST_MAIN(TestShopE2e)
#include "tst_shop_e2e.moc"
