// The merchant list and the merchant editor offscreen over the fake backend and the test object
// store: the grid and its loading, the bar's controls, the form's checks, the delete confirmation,
// and a picture of each (QEL_SCREENSHOT_DIR).
#include "components/shop_grid_view.h"
#include "controls/avatar_widget.h"
#include "controls/button_flat_widget.h"
#include "controls/button_widget.h"
#include "controls/check_widget.h"
#include "controls/form_field.h"
#include "controls/input_widget.h"
#include "controls/refresh_view.h"
#include "controls/text_widget.h"
#include "controls/title_input_widget.h"
#include "i18n/translation.h"
#include "models/pb_variant.h"
#include "controllers/refresh_controller.h"
#include "pages/shop/shop_del_dialog.h"
#include "pages/shop/shop_index_controller.h"
#include "pages/shop/shop_index_page.h"
#include "pages/shop/shop_info_controller.h"
#include "pages/shop/shop_info_page.h"
#include "support/fake_fixtures.h"
#include "support/screenshot.h"
#include "support/show_page.h"
#include "support/store_test.h"
#include "support/test_pictures.h"
#include "ui/app_bar_widget.h"
#include "ui/app_theme.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QtTest>

namespace {

// Method paths that the fake backend keys both its scripted replies and its recorded requests on;
// a test reads back what the screen sent under the same path it scripted.
const std::string kGetMyShop = "/qshop.Shop/GetMyShop";
const std::string kDelShop = "/qshop.Shop/DelShop";
const std::string kSetShop = "/qshop.Shop/SetShop";

// A logo: a coloured badge with a letter.
QByteArray logo(int n)
{
    // Makes a 240×240 picture whose hue and letter come from n. For n = 1 the hue is 47 and the
    // letter is 'B'. For n = 8 the hue is 376 % 360 = 16. For n = 26 the letter wraps back to 'A'.
    QImage img(240, 240, QImage::Format_RGB32);
    img.fill(QColor::fromHsv((n * 47) % 360, 120, 220));
    QPainter p(&img);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(120);
    p.setFont(f);
    p.drawText(img.rect(), Qt::AlignCenter, QString(QChar('A' + n % 26)));
    p.end();
    // The picture is turned into JPEG bytes here, so the store holds what a real upload would
    // hold.
    return test_pictures::jpeg(img);
}

// Finds the delete confirmation among the top-level widgets. It skips any instance that is hidden,
// so a closed dialog counts as gone even if it still exists.
ShopDelDialog *openDialog()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<ShopDelDialog *>(w); d && d->isVisible())
            return d;
    // Returning null when nothing is visible lets the tests wait for a dialog to close with
    // QTRY_VERIFY(!openDialog()).
    return nullptr;
}

} // namespace

// The store, environment and backend (m_store, m_env, m_backend) are inherited, since the class
// declares none of its own. Each test gets a fresh store from init and loses it in cleanup.
class TestShopScreens : public StoreTest {
    Q_OBJECT
private:
    // Only sid varies here. The platform-wide tests sign in with 0, and the merchant-staff test
    // signs in with 3.
    void signIn(qint64 sid) { workAs(*m_env, m_backend, 42, sid); }

private slots:
    void initTestCase()
    {
        // Set once for the whole case. The picture cache points at scratch space, and the light
        // theme is the starting point every test expects.
        useScratchPictureCache();
        AppTheme::instance().apply(AppTheme::light());
    }
    void init()
    {
        // Fills the store with 45 logos, 1.jpg to 45.jpg, one for each merchant that
        // merchantPages(45) serves, so every tile can load a picture.
        startStore(true);
        for (int i = 1; i <= 45; ++i)
            m_store->put(QStringLiteral("qelshop"), QStringLiteral("%1.jpg").arg(i), logo(i));
    }
    void cleanup()
    {
        // Some tests switch to the dark theme. Restoring light here keeps a failing test from
        // leaving later ones dark.
        AppTheme::instance().apply(AppTheme::light());
        stopStore();
    }

    // 45 merchants served 20 to a page take three loads: 20 rows, then 40, then 45. The last load
    // is short, which ends the grid with the "no more data" footer.
    void platformGridLoadsPageByPage()
    {
        signIn(0);
        m_backend.handle(kGetMyShop, merchantPages(45));
        auto page = showPage(new ShopIndexPage, {1280, 800});
        ShopGridView *grid = page->grid();
        // The model tester checks every change the grid's model makes against the model rules and
        // fails the test on a breach.
        QAbstractItemModelTester tester(grid->shops(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QTRY_COMPARE(grid->shops()->rowCount(), 20);
        QVERIFY(page->addButton() && page->addButton()->isVisible());
        QCOMPARE(page->addButton()->label()->text(), QStringLiteral("新增"));
        QCOMPARE(page->searchBox()->width(), 300);
        // Tiles at most 220 wide, 0.9 as wide as high, as many per row as fit.
        QVERIFY(grid->tileSize().width() <= ShopGridView::kMaxTileWidth);
        // Tiles shrink to fit whole columns, so a tile is at most the maximum width and at least
        // 0.8 of it.
        QVERIFY(grid->tileSize().width() > ShopGridView::kMaxTileWidth * 0.8);
        // Height is width divided by the ratio, rounded. For example, a 200 wide tile at 0.9 is
        // qRound(222.2) = 222 high.
        QCOMPARE(grid->tileSize().height(), qRound(grid->tileSize().width() / ShopGridView::kTileRatio));
        QCOMPARE(grid->tileRect(0).top(), grid->tileRect(grid->columns() - 1).top());
        QVERIFY(grid->tileRect(grid->columns()).top() > grid->tileRect(0).top());
        // QRect::right() is inclusive, so the gap between tiles is left − right − 1.
        QCOMPARE(grid->tileRect(1).left() - grid->tileRect(0).right() - 1, ShopGridView::kGapAcross);
        // The grid's viewport starts at least 10 pixels in from the page's left edge.
        QVERIFY(grid->mapTo(page.get(), grid->viewport()->geometry().topLeft()).x() >= 10);
        QTest::qWait(300); // pictures arrive
        saveShot(page.get(), "shop-list");

        // Scrolling to the end loads the next page; the last one ends with "no more data".
        grid->scrollToBottom();
        // Each scroll to the bottom asks for exactly one more page, and QTRY_COMPARE waits for it
        // to arrive.
        QTRY_COMPARE(grid->shops()->rowCount(), 40);
        grid->scrollToBottom();
        QTRY_COMPARE(grid->shops()->rowCount(), 45);
        grid->scrollToBottom();
        QTRY_COMPARE(page->shopController()->refresher()->footer(), RefreshController::Footer::noMore);
        QTRY_VERIFY(page->refreshView()->findChild<QLabel *>("refreshFooter")->isVisible());
        QTest::qWait(200);
        saveShot(page.get(), "shop-list-end");

        // A click on a card opens that merchant in navigator 5.
        grid->scrollToTop();
        QTest::qWait(30);
        // Tile 2 is the third card. Merchant ids start at 1, so this click opens the merchant with
        // id 3.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->tileRect(2).center());
        QTRY_COMPARE(m_env->navigation.lastRoute(), QStringLiteral("/info"));
        QCOMPARE(m_env->navigation.moves.last().id, 5);
        QCOMPARE(m_env->navigation.moves.last().args.value("shop").value<qshop::ShopInfo>().id(), 3);
        // Enter on the current card does the same.
        grid->setFocus();
        // Row 4 likewise holds the merchant with id 5.
        grid->setCurrentIndex(grid->shops()->index(4, 0));
        QTest::keyClick(grid, Qt::Key_Return);
        QTRY_COMPARE(m_env->navigation.moves.last().args.value("shop").value<qshop::ShopInfo>().id(), 5);

        // Typing searches after the pause; "会员" reloads with members only.
        typeText(page->searchBox()->lineEdit(), QStringLiteral("康宁"));
        // The search fires only after the typing pause, so this waits for the keyword to show up
        // in a request.
        QTRY_COMPARE(m_backend.lastRequest<qshop::KeyPageReq>(kGetMyShop).keyword(), std::string("康宁"));
        QTest::mouseClick(page->memberBox(), Qt::LeftButton);
        // The member box sends tp 2 and reloads the grid.
        QTRY_COMPARE(m_backend.lastRequest<qshop::KeyPageReq>(kGetMyShop).tp(), 2);
        QVERIFY(page->memberBox()->value());

        // cleanup switches the theme back to light after this.
        AppTheme::instance().apply(AppTheme::dark());
        QTest::qWait(50);
        saveShot(page.get(), "shop-list-dark");
    }

    void merchantStaffSeeTheirOwn()
    {
        // Staff of merchant 3 get their single merchant from GetShop rather than the paged
        // GetMyShop, and they get no add button.
        signIn(3);
        qshop::GetShopResp own;
        *own.mutable_data() = shopOf(3, "安和养老服务中心");
        m_backend.reply("/qshop.Shop/GetShop", own);
        auto page = showPage(new ShopIndexPage, {1000, 600});
        QTRY_COMPARE(page->grid()->shops()->rowCount(), 1);
        QVERIFY(!page->addButton());
        // A single record is the whole list, so the footer says there is no more right away.
        QTRY_COMPARE(page->shopController()->refresher()->footer(), RefreshController::Footer::noMore);
        QTest::qWait(200);
        saveShot(page.get(), "shop-list-merchant");
    }

    // A backend that answers a page past the end with no merchants and Code 0: the grid, whose end
    // is in view, asks once and stops there.
    void anEmptyPageEndsTheGrid()
    {
        // At 1600×900 all 20 tiles fit, so the grid's end is in view and page 2 is asked for
        // without any scrolling.
        signIn(0);
        qshop::GetShopsResp first;
        for (int i = 1; i <= 20; ++i)
            *first.add_data() = shopOf(i, "商家" + std::to_string(i));
        // Two rounds of replies, each a full first page followed by an empty second one. One round
        // serves the first load and the other serves the refresh.
        for (int round = 0; round < 2; ++round) {
            m_backend.reply(kGetMyShop, first);
            m_backend.reply(kGetMyShop, qshop::GetShopsResp());
        }
        auto page = showPage(new ShopIndexPage, {1600, 900});
        QTRY_COMPARE(page->grid()->shops()->rowCount(), 20);
        QTRY_COMPARE(page->shopController()->refresher()->footer(), RefreshController::Footer::noMore);
        QTest::qWait(500);
        // After the wait there are still just two requests, so the empty page stopped the grid
        // from asking again.
        QCOMPARE(m_backend.requests(kGetMyShop).size(), size_t(2));
        QCOMPARE(m_backend.lastRequest<qshop::KeyPageReq>(kGetMyShop).page(), 2);
        QCOMPARE(page->refreshView()->findChild<QLabel *>("refreshFooter")->text(), QStringLiteral("没有更多数据了"));
        // An empty page with Code 0 is a normal end, not an error, so no toast appears.
        QVERIFY(m_env->loading.texts("toast").isEmpty());
        // "刷新" starts again from page 1, and the end of the grid asks for page 2 again.
        QTest::mouseClick(page->refreshButton(), Qt::LeftButton);
        QTRY_COMPARE(m_backend.requests(kGetMyShop).size(), size_t(4));
        QTest::qWait(300);
        // After the refresh the count stays at 4, one load of each page, even after the extra
        // wait.
        QCOMPARE(m_backend.requests(kGetMyShop).size(), size_t(4));
        QCOMPARE(m_backend.lastRequest<qshop::KeyPageReq>(kGetMyShop).page(), 2);
    }

    // The grid's end in view loads the next page by itself, a load nobody asked for: its failure
    // is told in the footer, not over the screen.
    void aQuietLoadFailsInTheFooter()
    {
        // The second page comes back with Code 3. That load started on its own, so its error goes
        // into the footer text as "(code)message", with no toast.
        signIn(0);
        qshop::GetShopsResp first;
        for (int i = 1; i <= 20; ++i)
            *first.add_data() = shopOf(i, "商家" + std::to_string(i));
        m_backend.reply(kGetMyShop, first);
        m_backend.reply(kGetMyShop, withCode<qshop::GetShopsResp>(3, "没有商家管理权限"));
        auto page = showPage(new ShopIndexPage, {1600, 900});
        // Even a failed page leaves the footer at noMore, so the grid does not keep retrying.
        QTRY_COMPARE(page->shopController()->refresher()->footer(), RefreshController::Footer::noMore);
        auto *footer = page->refreshView()->findChild<QLabel *>("refreshFooter");
        QTRY_COMPARE(footer->text(), QStringLiteral("获取数据失败:(3)没有商家管理权限"));
        QVERIFY(footer->isVisible());
        QVERIFY(m_env->loading.texts("toast").isEmpty());
        // The first page's 20 rows survive the failed second load.
        QCOMPARE(page->grid()->shops()->rowCount(), 20);
        QTest::qWait(200);
        saveShot(page.get(), "shop-list-quiet-failure");
    }

    void nothingFoundShowsNoData()
    {
        // A reply with Code 4 and no data leaves the model empty and shows the empty-state text.
        signIn(0);
        qshop::GetShopsResp none;
        none.set_code(4);
        m_backend.reply(kGetMyShop, none);
        auto page = showPage(new ShopIndexPage, {900, 500});
        QTRY_VERIFY(page->emptyText()->isVisible());
        QCOMPARE(page->grid()->shops()->rowCount(), 0);
        saveShot(page.get(), "shop-list-empty");
    }

    void newMerchantEditor()
    {
        signIn(0);
        qshop::ShopInfo fresh;
        // Id -1 marks a merchant not yet saved. This shows the close button, hides delete, and
        // makes the save go to AddShop.
        fresh.set_id(-1);
        auto page = showPage(new ShopInfoPage({{"shop", QVariant::fromValue(fresh)}}, 0), {1600, 900});
        QTRY_VERIFY(page->nameInput()->field()->editorHasFocus());
        QVERIFY(page->closeButton()->isVisible());
        QVERIFY(!page->deleteButton()->isVisible());
        QCOMPARE(page->saveButton()->label()->text(), QStringLiteral("保存    "));
        QCOMPARE(page->appBar()->title(), QStringLiteral("商家信息"));
        // Nothing is flagged before the user types.
        QVERIFY(page->nameInput()->formField()->errorText().isEmpty());
        typeText(page->nameInput()->field()->lineEdit(), QStringLiteral("康"));
        // One character is below the minimum of 2. The error appears only once the user has typed
        // something.
        QCOMPARE(page->nameInput()->formField()->errorText(), QStringLiteral("最少2位"));
        // Typing stops at the limits.
        typeText(page->ownerInput()->field()->lineEdit(), QString(25, QChar(0x674E)));
        QCOMPARE(page->ownerInput()->text().size(), 20);
        QCOMPARE(page->infoController()->form.owner.size(), 20);
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        // An invalid form sends nothing when saved.
        QCOMPARE(m_backend.requests("/qshop.Shop/AddShop").size(), size_t(0));
        saveShot(page.get(), "shop-info-new-invalid");

        page->nameInput()->field()->lineEdit()->clear();
        // Clearing the name changes its error from the length check to the required-field message.
        QCOMPARE(page->nameInput()->formField()->errorText(), QStringLiteral("必填项"));
        typeText(page->nameInput()->field()->lineEdit(), QStringLiteral("康宁药房"));
        QVERIFY(page->nameInput()->formField()->errorText().isEmpty());
        typeText(page->fullNameInput()->field()->lineEdit(), QStringLiteral("上海康宁药房有限公司"));
        typeText(page->phoneInput()->field()->lineEdit(), QStringLiteral("021-58881888"));
        typeText(page->addrInput()->field()->lineEdit(), QStringLiteral("上海市浦东新区张杨路1888号"));
        typeText(page->idnoInput()->field()->lineEdit(), QStringLiteral("91310000MA1FL0001X"));
        saveShot(page.get(), "shop-info-new");

        qshop::BaseResp added;
        added.set_data("46");
        // The reply carries the new merchant's id in data.
        m_backend.reply("/qshop.Shop/AddShop", added);
        // Enter in a field saves.
        QTest::keyClick(page->addrInput()->field()->lineEdit(), Qt::Key_Return);
        // Exactly one navigation move, a back, follows a successful save.
        QTRY_COMPARE(m_env->navigation.moves.size(), 1);
        QCOMPARE(m_env->navigation.moves.last().op, QStringLiteral("back"));
        const auto sent = m_backend.lastRequest<qshop::ShopInfo>("/qshop.Shop/AddShop");
        QCOMPARE(sent.alias(), std::string("康宁药房"));
        // The full name and the other details travel as a JSON object in info, with the name
        // first. The short name goes in alias.
        QVERIFY(QString::fromStdString(sent.info()).startsWith(QStringLiteral("{\"name\":\"上海康宁药房有限公司\"")));
    }

    void existingMerchantEditorAndDelete()
    {
        signIn(0);
        const auto merchant =
            shopOf(1, "仁心大药房",
                   R"({"name":"上海仁心大药房连锁有限公司","owner":"王建华","addr":"上海市浦东新区张杨路1888号",)"
                   R"("idno":"91310000123456789X","idpic":"","phone":"021-58881888"})");
        // The details JSON is spread over the fields. Opening in navigator 5 makes the later back
        // go to navigator 5.
        auto page = showPage(new ShopInfoPage({{"shop", QVariant::fromValue(merchant)}}, 5), {1600, 900});
        QTRY_COMPARE(page->fullNameInput()->text(), QStringLiteral("上海仁心大药房连锁有限公司"));
        QCOMPARE(page->ownerInput()->text(), QStringLiteral("王建华"));
        QCOMPARE(page->idnoInput()->text(), QStringLiteral("91310000123456789X"));
        QVERIFY(!page->closeButton()->isVisible());
        QVERIFY(page->deleteButton()->isVisible());
        QVERIFY(page->infoWarning()->text().isEmpty());
        // The logo loads from the store after the page shows, so this waits for it.
        QTRY_COMPARE(page->logo()->state(), AvatarWidget::State::shown);
        saveShot(page.get(), "shop-info-existing");

        // Delete asks first; a refused delete closes the dialog and keeps the editor.
        QTest::mouseClick(page->deleteButton(), Qt::LeftButton);
        ShopDelDialog *dialog = openDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<TextWidget *>("delTitle")->text(), QStringLiteral("删除警告"));
        QCOMPARE(dialog->findChild<TextWidget *>("delText")->text(),
                 QStringLiteral("不可逆操作，请慎重\n该记录的相关引用永久失效\n确认后，可继续"));
        QTest::qWait(30);
        saveShot(dialog, "shop-delete-dialog");
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        QTRY_VERIFY(!openDialog());
        // Cancelling closes the dialog without sending any delete.
        QCOMPARE(m_backend.requests(kDelShop).size(), size_t(0));

        qshop::BaseResp refused;
        refused.set_code(3);
        refused.set_msg("没有商家管理权限");
        m_backend.reply(kDelShop, refused);
        QTest::mouseClick(page->deleteButton(), Qt::LeftButton);
        dialog = openDialog();
        QVERIFY(dialog);
        // Return in the dialog confirms, the same as the confirm button.
        QTest::keyClick(dialog, Qt::Key_Return);
        QTRY_VERIFY(!openDialog());
        QCOMPARE(m_backend.lastRequest<qshop::IDReq>(kDelShop).id(), 1);
        QTRY_COMPARE(m_env->loading.lastText("error"), QStringLiteral("删除商家失败:没有商家管理权限"));
        // A refused delete shows "删除商家失败:" and the message, and the editor stays open.
        QVERIFY(m_env->navigation.moves.isEmpty());

        // With the refusal cleared, confirming goes back on navigator 5, the one the page was
        // opened with.
        m_backend.clearScripts();
        QTest::mouseClick(page->deleteButton(), Qt::LeftButton);
        dialog = openDialog();
        QVERIFY(dialog);
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        QTRY_COMPARE(m_env->navigation.moves.size(), 1);
        QCOMPARE(m_env->navigation.moves.last().op, QStringLiteral("back"));
        QCOMPARE(m_env->navigation.moves.last().id, 5);
    }

    void unreadableDetailsAreSaid()
    {
        auto page =
            showPage(new ShopInfoPage(
                         {{"shop", QVariant::fromValue(shopOf(2, "康宁社区卫生服务中心", R"({"name":"康宁",)"))}}, 5),
                     {1600, 900});
        // The details here are cut-off JSON. The page still opens, shows the alias as the name,
        // leaves the detail fields empty and shows a warning.
        QTRY_VERIFY(!page->infoWarning()->text().isEmpty());
        QVERIFY(page->infoWarning()->text().startsWith(QStringLiteral("商家资料无法读取，重新加载(F5)读到之前不能保存：")));
        QCOMPARE(page->nameInput()->text(), QStringLiteral("康宁社区卫生服务中心"));
        QVERIFY(page->fullNameInput()->text().isEmpty());
        AppTheme::instance().apply(AppTheme::dark());
        QTest::qWait(50);
        saveShot(page.get(), "shop-info-unreadable-dark");
        AppTheme::instance().apply(AppTheme::light());
        // A second page in English, whose details are a JSON array rather than an object, also
        // gets a warning. The language goes back to Chinese before the first page is used again.
        Translation::setLanguage("en");
        {
            auto english = showPage(
                new ShopInfoPage({{"shop", QVariant::fromValue(shopOf(2, "康宁社区卫生服务中心", "[]"))}}, 5),
                {1600, 900});
            QTRY_VERIFY(!english->infoWarning()->text().isEmpty());
            saveShot(english.get(), "shop-info-unreadable-en");
        }
        Translation::setLanguage("zh");

        // "保存" is refused and sends nothing; F5 reads the details again, and then it saves.
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        QTRY_VERIFY(m_env->loading.lastText("error").startsWith(QStringLiteral("保存失败:已存的商家资料未能读取")));
        // While the details are unread, saving shows an error and sends no SetShop, so the stored
        // details are not overwritten with empty fields.
        QVERIFY(m_backend.requests("/qshop.Shop/SetShop").empty());
        QVERIFY(m_env->navigation.moves.isEmpty());
        qshop::GetShopResp readable;
        *readable.mutable_data() = shopOf(2, "康宁社区卫生服务中心", R"({"name":"康宁","owner":"王","addr":"","idno":"","idpic":"","phone":""})");
        m_backend.reply("/qshop.Shop/GetShop", readable);
        // Waiting for the page to be the active window before pressing F5 makes the key reach the
        // page as a user's would.
        page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
        QTest::keyClick(page->nameInput()->field()->editor(), Qt::Key_F5);
        // F5 fetches the merchant again through GetShop. Readable details clear the warning, fill
        // the fields and allow the save.
        QTRY_VERIFY(page->infoWarning()->text().isEmpty());
        QCOMPARE(page->fullNameInput()->text(), QStringLiteral("康宁"));
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        QTRY_COMPARE(m_backend.requests("/qshop.Shop/SetShop").size(), size_t(1));
    }
};

QEL_TEST_MAIN(TestShopScreens)
#include "tst_shop_screens.moc"
