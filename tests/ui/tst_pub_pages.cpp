// The publishing screens offscreen over the fake backend: the category tree, its editor, menu and
// ads, the three slot lists, the promotion rows they share, and their keyboard deletions.
#include "components/ad_item_widget.h"
#include "components/ad_list_model.h"
#include "components/ad_list_view.h"
#include "controls/avatar_widget.h"
#include "controls/button_flat_widget.h"
#include "controls/check_widget.h"
#include "controls/title_input_widget.h"
#include "controls/tree_view.h"
#include "pages/pub/ad_slot_controller.h"
#include "pages/pub/ad_slot_page.h"
#include "pages/pub/cata_controller.h"
#include "pages/pub/cata_editor.h"
#include "pages/pub/cata_page.h"
#include "pages/pub/hall_nav_page.h"
#include "support/screenshot.h"
#include "support/store_test.h"
#include "support/test_pictures.h"
#include "ui/app_bar_widget.h"
#include "ui/app_theme.h"

#include <QAbstractItemModelTester>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QtTest>

namespace {

// The method paths the fake backend is scripted with and whose recorded requests the tests count.
// Each constant names one call on the qcata.Cata service, so a typo here makes a reply never match
// and a QTRY wait time out.
const std::string kGetCata = "/qcata.Cata/GetCata";
const std::string kSetCata = "/qcata.Cata/SetCata";
const std::string kGetAd = "/qcata.Cata/GetAd";
const std::string kSetTagInt = "/qcata.Cata/SetTagInt";
const std::string kDelTag = "/qcata.Cata/DelTag";
const std::string kAddCata = "/qcata.Cata/AddCata";
const std::string kDelCata = "/qcata.Cata/DelCata";

// Builds the category reply of eight rows, where parent 0 marks a root. Roots are 1, 6 and 8; 2
// and 5 sit under 1, 3 and 4 under 2, and 7 under 6, so 3 and 4 are at the third and deepest
// level. Only row 4 has a nonzero hat, row 5 has stat 0 and row 7 has stat -1; every other row has
// stat 1.
qcata::GetCataResp tree()
{
    qcata::GetCataResp r;
    const struct {
        qint64 id, parent;
        const char *alias;
        qint64 hat, stat;
    } rows[] = {{1, 0, "医疗服务", 0, 1},  {2, 1, "门诊服务", 0, 1}, {3, 2, "慢病门诊", 0, 1},
                {4, 2, "家庭医生", 1700000000, 1}, {5, 1, "康复护理", 0, 0}, {6, 0, "健康好物", 0, 1},
                {7, 6, "药品", 0, -1}, {8, 0, "一个名字很长很长很长很长很长很长很长的公益援助分类", 0, 1}};
    for (const auto &c : rows) {
        qcata::CataInfo *info = r.add_data();
        info->set_id(c.id);
        info->set_parentid(c.parent);
        info->set_alias(c.alias);
        info->set_hat(c.hat);
        info->set_stat(c.stat);
    }
    return r;
}

// Ids run 100+i and oids 200+i, and names cycle through the seven given. Rows with i%3==1 are
// offline (stat 0) and every other row is online. So ads(3) gives ids 100, 101 and 102, and id 101
// is the offline 儿童营养包 that the keyboard and delete tests rely on.
qcata::GetAdResp ads(int count)
{
    qcata::GetAdResp r;
    const char *names[] = {"慢病关爱用药援助", "儿童营养包", "家用制氧机借用", "老人助听器援助", "康复训练课程",
                           "上门护理服务", "免费体检套餐"};
    for (int i = 0; i < count; ++i) {
        qcata::AdItem *a = r.add_data();
        a->set_id(100 + i);
        a->set_oid(200 + i);
        a->set_alias(names[i % 7]);
        a->set_tags("慢病,关爱,援助");
        a->set_stat(i % 3 == 1 ? 0 : 1);
    }
    return r;
}

// Fills the image with a hue taken modulo 360 and centres white bold text. The size passed to the
// font is a quarter of the height, e.g. 150/4 = 37 for a 150-high poster.
QImage poster(const QString &text, QSize size, int hue)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(QColor::fromHsv(hue % 360, 90, 230));
    QPainter p(&img);
    p.setPen(Qt::white);
    p.setFont(AppTextStyles::font(size.height() / 4, 700));
    p.drawText(img.rect(), Qt::AlignCenter, text);
    return img;
}

} // namespace

// Each test gets a fresh store from init and loses it in cleanup, so scripted replies and stored
// pictures never carry from one test into the next.
class TestPubPages : public StoreTest {
    Q_OBJECT
private:
    // Stores files whose names match what ads() produces. Ad pictures go to qeltag/<100+i>.jpg,
    // ratio*150 wide and 150 high; project covers go to qelgoods/<200+i>.jpg. Category 3's icon
    // goes to qelcata/3.jpg. For example, ratio 3.0 gives 450x150 ad posters, and each poster's
    // hue steps by 50 per row.
    void pictures(int count, double ratio)
    {
        for (int i = 0; i < count; ++i) {
            m_store->put("qeltag", QStringLiteral("%1.jpg").arg(100 + i),
                         test_pictures::jpeg(poster(QStringLiteral("广告 %1").arg(i + 1),
                                                    QSize(int(ratio * 150), 150), i * 50)));
            m_store->put("qelgoods", QStringLiteral("%1.jpg").arg(200 + i),
                         test_pictures::jpeg(poster(QStringLiteral("项目"), QSize(150, 150), 200 + i * 30)));
        }
        m_store->put("qelcata", "3.jpg", test_pictures::jpeg(poster("慢", QSize(160, 160), 120)));
    }
    // Clicks the centre of the row label in viewport coordinates. The row must already be laid out
    // and visible, which is why callers first wait for a non-empty labelRect or the expected
    // visibleKeys.
    static void clickLabel(TreeView *tree, const QString &key)
    {
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->labelRect(key).center());
    }

private slots:
    void initTestCase()
    {
        useScratchPictureCache();
        AppTheme::instance().apply(AppTheme::light());
    }
    void init() { startStore(true); }
    // Re-applies the light theme so a test that switched to dark, as categoryScreen does, cannot
    // change the colours sampled by later tests.
    void cleanup()
    {
        AppTheme::instance().apply(AppTheme::light());
        stopStore();
    }

    // The hall starts on the banner page, and indexes 1 to 3 switch to the category, two-slot and
    // eight-slot pages in that order.
    void theSectionHoldsTheFourPages()
    {
        HallNavPage hall;
        QVERIFY(qobject_cast<BannerPage *>(hall.currentPage()));
        hall.select(1);
        QVERIFY(qobject_cast<CataPage *>(hall.currentPage()));
        hall.select(2);
        QVERIFY(qobject_cast<Quick2Page *>(hall.currentPage()));
        hall.select(3);
        QVERIFY(qobject_cast<Quick8Page *>(hall.currentPage()));
    }

    // The replies are scripted before the page exists, because the test makes no load call of its
    // own. It only waits for the tree and the ad list to fill after the page is shown.
    void categoryScreen()
    {
        pictures(4, 3.0);
        m_backend.reply(kGetCata, tree());
        m_backend.reply(kGetAd, ads(4));
        CataPage page;
        page.resize(1300, 760);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        TreeView *t = page.tree();
        // At first only the three roots are visible, all collapsed, and no ads load until a
        // category is selected.
        QTRY_COMPARE(t->visibleKeys(), QStringList({"1", "6", "8"}));
        QVERIFY(!page.editor()->isVisible() || !page.editor()->nameInput()->isVisible());
        QCOMPARE(page.ads()->listModel()->rowCount(), 0);

        // A double click opens a parent; a click selects it.
        QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, t->labelRect("1").center());
        // Finishes the expand animation at once, so the newly shown children appear in visibleKeys
        // without waiting for the animation to run.
        t->skipAnimations();
        QTRY_COMPARE(t->visibleKeys(), QStringList({"1", "2", "5", "6", "8"}));
        QTest::mouseClick(t->expanderRect("2").isEmpty() ? t->viewport() : t->viewport(), Qt::LeftButton, {},
                          t->expanderRect("2").center());
        t->skipAnimations();
        QTRY_COMPARE(t->visibleKeys(), QStringList({"1", "2", "3", "4", "5", "6", "8"}));
        // Selecting category 3 sets cataId and loads its ads. The ads(4) reply scripted above
        // fills four rows.
        clickLabel(t, "3");
        QTRY_COMPARE(page.cataController()->cataId, 3);
        QTRY_COMPARE(page.ads()->listModel()->rowCount(), 4);
        CataEditor *editor = page.editor();
        QVERIFY(editor->nameInput()->isVisible());
        QCOMPARE(editor->nameInput()->text(), QString("慢病门诊"));
        // At depth 3 the hat box is shown and unchecked, because row 3 has hat 0. Status radio 1
        // is selected because its stat is 1, and the save button stays hidden while nothing is
        // edited.
        QVERIFY(editor->hatBox()->isVisible());
        QVERIFY(!editor->hatBox()->value());
        QVERIFY(editor->statusRadio(1)->isSelected());
        QVERIFY(!editor->saveButton()->isVisible());
        // The first ad row is light blue, the others not.
        QVERIFY(page.ads()->isHighlighted(0));
        QVERIFY(!page.ads()->isHighlighted(1));
        // Painting the viewport makes every row request its pictures. loadingPictures falls back
        // to 0 once all fetches finish, and the editor icon becomes shown from qelcata/3.jpg.
        page.ads()->viewport()->grab(); // every row asks for its pictures
        QTRY_COMPARE(page.ads()->loadingPictures(), 0);
        QTRY_COMPARE(editor->icon()->state(), AvatarWidget::State::shown);
        saveShot(&page, "pub_cata_light");
        AppTheme::instance().apply(AppTheme::dark());
        saveShot(&page, "pub_cata_dark");
        AppTheme::instance().apply(AppTheme::light());

        // Typing a name shows "保存"; Enter saves; the tree reloads with the new label.
        QLineEdit *line = editor->nameInput()->field()->lineEdit();
        // selectAll followed by insert replaces the whole name as typing would. That sets
        // nameChanged and reveals the save button.
        line->selectAll();
        line->insert("慢病专科"); // typed
        QVERIFY(page.cataController()->nameChanged);
        QVERIFY(editor->saveButton()->isVisible());
        saveShot(editor, "pub_cata_editor_changed");
        // Data index 2 in tree() is the row with id 3, so the reload after saving returns the new
        // alias under key "3".
        auto renamed = tree();
        renamed.mutable_data(2)->set_alias("慢病专科");
        // clearScripts drops every scripted reply and the recorded requests too. So the store's
        // presign handling and the GetCata reply for the reload after Enter must be scripted again
        // here.
        m_backend.clearScripts();
        m_store->servePresign(m_backend);
        m_backend.reply(kGetCata, renamed);
        QTest::keyClick(line, Qt::Key_Return);
        QTRY_COMPARE(m_backend.requests(kSetCata).size(), size_t(1));
        QCOMPARE(m_backend.lastRequest<qcata::CataInfo>(kSetCata).alias(), std::string("慢病专科"));
        QTRY_COMPARE(t->controller().getNode("3")->label, QString("慢病专科"));
        QVERIFY(t->visibleKeys().contains("3")); // still shown, still selected
        QCOMPARE(*t->controller().selectedKey, QString("3"));
        QVERIFY(m_env->base.verifyInputFree());

        // Right-click and the menu key open the menu.
        for (const auto reason : {QContextMenuEvent::Mouse, QContextMenuEvent::Keyboard}) {
            QContextMenuEvent open(reason, t->labelRect("3").center(), t->viewport()->mapToGlobal(t->labelRect("3").center()));
            QApplication::sendEvent(reason == QContextMenuEvent::Mouse ? t->viewport() : static_cast<QWidget *>(t), &open);
            QMenu *menu = page.findChild<QMenu *>("cataMenu");
            QVERIFY(menu);
            QTRY_VERIFY(menu->isVisible());
            menu->close();
            QTRY_VERIFY(!page.findChild<QMenu *>("cataMenu"));
        }

        // A first-level category shows no quick-entry box.
        clickLabel(t, "1");
        QTRY_COMPARE(page.cataController()->cataId, 1);
        QVERIFY(!editor->hatBox()->isVisible());
        QCOMPARE(editor->nameInput()->text(), QString("医疗服务"));
    }

    // With no selection the menu offers only addRoot and refresh, with one separator. Any
    // selection adds delete and a second separator. addSub appears only at depths 1 and 2, and ids
    // 1, 2 and 3 in tree() sit at depths 1, 2 and 3.
    void categoryMenuByDepth_data()
    {
        QTest::addColumn<qint64>("selected");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("none") << qint64(0) << QStringList{"addRoot", "refresh"};
        QTest::newRow("depth 1") << qint64(1) << QStringList{"addRoot", "addSub", "delete", "refresh"};
        QTest::newRow("depth 2") << qint64(2) << QStringList{"addRoot", "addSub", "delete", "refresh"};
        QTest::newRow("depth 3") << qint64(3) << QStringList{"addRoot", "delete", "refresh"};
    }
    void categoryMenuByDepth()
    {
        QFETCH(qint64, selected);
        QFETCH(QStringList, items);
        m_backend.reply(kGetCata, tree());
        CataPage page;
        CataController *c = page.cataController();
        // runTask drives the controller's tasks directly, so the menu is built from a loaded and
        // selected state without showing the page.
        runTask(c->initCata());
        if (selected)
            runTask(c->onSelectCata(selected));
        // makeMenu hands back a menu that this test owns, and the unique_ptr deletes it at the
        // end.
        std::unique_ptr<QMenu> menu(page.makeMenu());
        QStringList names;
        int separators = 0;
        for (QAction *a : menu->actions()) {
            if (a->isSeparator())
                ++separators;
            else
                names << a->objectName();
        }
        QCOMPARE(names, items);
        QCOMPARE(separators, selected ? 2 : 1);
        QCOMPARE(menu->width(), 180);
        if (selected == 2)
            saveShot(menu.get(), "pub_cata_menu");
    }

    // blue is how many leading rows are highlighted: 5 for banners, 2 for two-slot and 8 for
    // eight-slot. pictureWidth is the expected drawn width; ratio = pictureWidth/100 sets the
    // stored poster shape, e.g. 300 gives ratio 3.0 and 450x150 posters. The empty group checks
    // only the title and then returns.
    void slotScreens_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("blue");
        QTest::addColumn<int>("pictureWidth");
        QTest::newRow("banners: seven, five blue") << "banner" << 7 << 5 << 300;
        QTest::newRow("two-slot entries") << "quick2" << 4 << 2 << 200;
        QTest::newRow("eight-slot entries") << "quick8" << 9 << 8 << 100;
        QTest::newRow("an empty group") << "banner" << 0 << 5 << 300;
    }
    void slotScreens()
    {
        QFETCH(QString, screen);
        QFETCH(int, count);
        QFETCH(int, blue);
        QFETCH(int, pictureWidth);
        const double ratio = pictureWidth / 100.0;
        pictures(count, ratio);
        m_backend.reply(kGetAd, ads(count));
        std::unique_ptr<AdSlotPage> page(screen == "banner"   ? static_cast<AdSlotPage *>(new BannerPage)
                                         : screen == "quick2" ? static_cast<AdSlotPage *>(new Quick2Page)
                                                              : static_cast<AdSlotPage *>(new Quick8Page));
        page->resize(1200, 800);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        AdListView *list = page->list();
        // Showing the page sends exactly one GetAd request.
        QTRY_COMPARE(m_backend.requests(kGetAd).size(), size_t(1));
        QTRY_COMPARE(list->listModel()->rowCount(), count);
        QCOMPARE(page->bar()->title(), page->slotController()->group.hint);
        // Each row is highlighted exactly when its index is below blue; with zero rows nothing is
        // checked.
        for (int row = 0; row < count; ++row)
            QCOMPARE(list->isHighlighted(row), row < blue);
        if (count == 0)
            return;
        QCOMPARE(list->partRect(0, AdItemRow::Part::picture).width(), pictureWidth);
        // The light blue is drawn under the first rows only.
        const QImage shot = list->viewport()->grab().toImage();
        const auto at = [&](int row) {
            const QRect r = list->rowRect(row);
            return shot.pixelColor(QPoint(r.center().x(), r.bottom() - 2) * list->devicePixelRatioF());
        };
        QCOMPARE(at(0), AppColors::lightBlue());
        if (count > blue && list->rowRect(blue).bottom() < list->viewport()->height())
            QVERIFY(at(blue) != AppColors::lightBlue());
        QTRY_COMPARE(list->loadingPictures(), 0);
        QVERIFY(!list->shownPicture(AdItemRow::pictureUrl(adEntryOf(page->slotController()->items[0]))).isNull());
        saveShot(page.get(), "pub_" + screen);

        // Up on the first row sends nothing; "上线" on an offline row sends 1.
        m_backend.clearScripts();
        m_backend.reply(kGetAd, ads(count));
        // The first row cannot move up, so pressing its up part sends no SetTagInt.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->partRect(0, AdItemRow::Part::up).center());
        QTest::qWait(50);
        QVERIFY(m_backend.requests(kSetTagInt).empty());
        // Row 1 comes from ads() with stat 0, so it reads offline and offers 上线. Pressing its
        // state part sends value 1 and then reloads the list once. The count is 1 because
        // clearScripts reset the earlier request.
        QCOMPARE(AdItemRow::stateText(list->listModel()->entry(1)), QString("状态: 离线"));
        QCOMPARE(AdItemRow::buttonText(list->listModel()->entry(1)), QString("上线"));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->partRect(1, AdItemRow::Part::state).center());
        QTRY_COMPARE(m_backend.requests(kSetTagInt).size(), size_t(1));
        QCOMPARE(m_backend.lastRequest<qcata::SetIntReq>(kSetTagInt).value(), 1);
        QTRY_COMPARE(m_backend.requests(kGetAd).size(), size_t(1)); // loaded again
        // Clicking the picture or the project does nothing.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->partRect(0, AdItemRow::Part::picture).center());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->partRect(0, AdItemRow::Part::project).center());
        QTest::qWait(50);
        QCOMPARE(m_backend.requests(kSetTagInt).size(), size_t(1));
    }

    // Alt+Down on row 0 sends three SetTagInt requests, the first for id 101 with value 1000 and
    // the last for id 102. The reload returns 101 before 100, and the cursor follows id 100 to row
    // 1.
    void rowsByKeyboard()
    {
        m_backend.reply(kGetAd, ads(3));
        Quick2Page page;
        page.resize(1000, 500);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        AdListView *list = page.list();
        QTRY_COMPARE(list->listModel()->rowCount(), 3);
        list->setFocus();
        list->setCurrentIndex(list->listModel()->index(0));
        // Alt+Down moves the entry (the order stored is the new one) and the cursor stays on it.
        auto moved = ads(3);
        moved.mutable_data()->SwapElements(0, 1);
        m_backend.clearScripts();
        m_backend.reply(kGetAd, moved);
        QTest::keyClick(list, Qt::Key_Down, Qt::AltModifier);
        QTRY_COMPARE(m_backend.requests(kSetTagInt).size(), size_t(3));
        QCOMPARE(m_backend.lastRequest<qcata::SetIntReq>(kSetTagInt).id(), 102);
        const auto &first = static_cast<const qcata::SetIntReq &>(*m_backend.requests(kSetTagInt)[0].request);
        QCOMPARE(first.id(), 101);
        QCOMPARE(first.value(), 1000);
        QTRY_COMPARE(list->listModel()->entry(1).id, 100);
        QCOMPARE(list->currentIndex().row(), 1);
        // Space presses "上线"/"下线", Delete deletes once confirmed.
        QTest::keyClick(list, Qt::Key_Space);
        QTRY_COMPARE(m_backend.requests(kSetTagInt).size(), size_t(4));
        QCOMPARE(m_backend.lastRequest<qcata::SetIntReq>(kSetTagInt).key(), std::string("Stat"));
        // The recorder supplies the queued yes to the delete question and records each question
        // asked. Exactly one question and one DelTag are expected.
        RecordingQuestions questions;
        questions.deleteAnswers.push_back(true);
        QTest::keyClick(list, Qt::Key_Delete);
        QTRY_COMPARE(m_backend.requests(kDelTag).size(), size_t(1));
        QCOMPARE(questions.deletesAsked.size(), 1);
    }

    // The Delete key on every placement list asks first and deletes only on yes, the entry it was
    // pressed on; the row's delete button deletes without a question.
    void theDeleteKeyAsks_data()
    {
        // Eight rows in all: each of the four screens is run with yes and with no.
        QTest::addColumn<QString>("screen");
        QTest::addColumn<bool>("yes");
        for (const char *screen : {"cata", "banner", "quick2", "quick8"}) {
            QTest::addRow("%s, yes", screen) << screen << true;
            QTest::addRow("%s, no", screen) << screen << false;
        }
    }
    void theDeleteKeyAsks()
    {
        QFETCH(QString, screen);
        QFETCH(bool, yes);
        // Both replies are scripted for every screen. The category page needs the tree, and its ad
        // list loads only after category 6 is selected below.
        m_backend.reply(kGetAd, ads(3));
        m_backend.reply(kGetCata, tree());
        std::unique_ptr<PageWidget> page;
        AdListView *list = nullptr;
        if (screen == "cata") {
            auto *cata = new CataPage;
            page.reset(cata);
            list = cata->ads();
        } else {
            auto *slotPage = screen == "banner"   ? static_cast<AdSlotPage *>(new BannerPage)
                          : screen == "quick2" ? static_cast<AdSlotPage *>(new Quick2Page)
                                               : static_cast<AdSlotPage *>(new Quick8Page);
            page.reset(slotPage);
            list = slotPage->list();
        }
        page->resize(1300, 760);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        if (auto *cata = qobject_cast<CataPage *>(page.get())) {
            QTRY_VERIFY(!cata->tree()->labelRect("6").isEmpty());
            clickLabel(cata->tree(), "6");
        }
        QTRY_COMPARE(list->listModel()->rowCount(), 3);
        RecordingQuestions questions;
        questions.deleteAnswers.push_back(yes);
        list->setFocus();
        // The cursor is on row 1, which is id 101 named 儿童营养包, so the question carries that alias
        // and a yes deletes id 101.
        list->setCurrentIndex(list->listModel()->index(1));
        QTest::keyClick(list, Qt::Key_Delete);
        QTRY_COMPARE(questions.deletesAsked, QStringList{"儿童营养包"});
        // The short wait gives a wrongly sent DelTag time to arrive before the no case checks that
        // none did.
        QTest::qWait(50);
        if (yes) {
            QTRY_COMPARE(m_backend.requests(kDelTag).size(), size_t(1));
            QCOMPARE(m_backend.lastRequest<qcata::IDReq>(kDelTag).id(), 101);
        } else {
            QVERIFY(m_backend.requests(kDelTag).empty());
        }
        // The delete button asks nothing.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->partRect(0, AdItemRow::Part::remove).center());
        QTRY_COMPARE(m_backend.requests(kDelTag).size(), size_t(yes ? 2 : 1));
        QCOMPARE(m_backend.lastRequest<qcata::IDReq>(kDelTag).id(), 100);
        QCOMPARE(questions.deletesAsked.size(), 1);
    }

    // The menu acts on the category under the pointer: a right-click selects that row first (the
    // unsaved-changes guard asked about the selected one's edits), and the menu opens only once it
    // is selected.
    void rightClickSelectsTheRowFirst_data()
    {
        // The answer is carried as an int and cast back to Questions::Unsaved. In the no-edits row
        // the answer is never asked for.
        QTest::addColumn<bool>("edited");
        QTest::addColumn<int>("answer"); // Questions::Unsaved
        QTest::newRow("no edits") << false << int(Questions::Unsaved::cancel);
        QTest::newRow("edits, 放弃") << true << int(Questions::Unsaved::discard);
        QTest::newRow("edits, 取消") << true << int(Questions::Unsaved::cancel);
    }
    void rightClickSelectsTheRowFirst()
    {
        QFETCH(bool, edited);
        QFETCH(int, answer);
        m_backend.reply(kGetCata, tree());
        CataPage page;
        page.resize(1300, 760);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        TreeView *t = page.tree();
        CataController *c = page.cataController();
        QTRY_VERIFY(!t->labelRect("6").isEmpty());
        clickLabel(t, "1");
        QTRY_COMPARE(c->cataId, 1);
        // Inserting text makes category 1's edits unsaved, so the right-click on 6 triggers the
        // guard.
        if (edited)
            page.editor()->nameInput()->field()->lineEdit()->insert("新");
        RecordingQuestions questions;
        questions.unsavedAnswers.push_back(Questions::Unsaved(answer));

        // The menu is requested on row 6 while 1 is selected. The guard asks only if there are
        // edits. On cancel, no menu opens and the selection and edits stay. Otherwise 6 is
        // selected before the menu opens, and delete sends DelCata for 6 without saving the
        // discarded edits.
        QContextMenuEvent open(QContextMenuEvent::Mouse, t->labelRect("6").center(),
                               t->viewport()->mapToGlobal(t->labelRect("6").center()));
        QApplication::sendEvent(t->viewport(), &open);
        QTest::qWait(50);
        QCOMPARE(questions.unsavedAsked, edited ? 1 : 0);
        QMenu *menu = page.findChild<QMenu *>("cataMenu");
        if (edited && Questions::Unsaved(answer) == Questions::Unsaved::cancel) {
            // Staying: no menu, the selection and its edits as they were.
            QVERIFY(!menu);
            QCOMPARE(c->cataId, 1);
            QVERIFY(c->hasUnsavedChanges());
            return;
        }
        QVERIFY(menu);
        QCOMPARE(c->cataId, 6);
        QCOMPARE(*t->controller().selectedKey, QString("6"));
        QAction *remove = menu->findChild<QAction *>("delete");
        QVERIFY(remove);
        remove->trigger();
        QTRY_COMPARE(m_backend.requests(kDelCata).size(), size_t(1));
        QCOMPARE(m_backend.lastRequest<qcata::IDReq>(kDelCata).id(), 6);
        QVERIFY(m_backend.requests(kSetCata).empty());
        menu->close();
    }

    // A menu left open while the tree reloads and the selection moves (an addition finishing) still
    // acts on the category it was opened on.
    void aMenuHeldOpenActsOnItsCategory()
    {
        m_backend.reply(kGetCata, tree());
        CataPage page;
        page.resize(1300, 760);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        TreeView *t = page.tree();
        CataController *c = page.cataController();
        QTRY_VERIFY(!t->labelRect("6").isEmpty());

        // The reply's data "57" is the new category's id. The third argument of 300 holds the
        // AddCata reply back, so the addition finishes while the menu is open.
        qcata::BaseResp added;
        added.set_data("57");
        m_backend.reply(kAddCata, added, 300);
        auto grown = tree();
        // The reload adds id 57 with no parent set, which protobuf reads as 0, so it is a new
        // root.
        qcata::CataInfo *fresh = grown.add_data();
        fresh->set_id(57);
        fresh->set_alias("新增节点");
        m_backend.reply(kGetCata, grown);
        // The call adds under parent 0 and is not awaited; the selection moves to 57 only after
        // the held reply arrives.
        c->onAddCataTo(0); // answered later

        QContextMenuEvent open(QContextMenuEvent::Mouse, t->labelRect("6").center(),
                               t->viewport()->mapToGlobal(t->labelRect("6").center()));
        QApplication::sendEvent(t->viewport(), &open);
        QMenu *menu = page.findChild<QMenu *>("cataMenu");
        QVERIFY(menu);
        QCOMPARE(c->cataId, 6);
        // The addition lands: the tree reloads and the new category is selected under the menu.
        QTRY_COMPARE(c->cataId, 57);
        // The menu keeps the actions built for category 6, a first-level row, and its delete still
        // sends id 6 even though 57 is now selected.
        QVERIFY(menu->isVisible());
        QVERIFY(menu->findChild<QAction *>("addSub"));
        menu->findChild<QAction *>("delete")->trigger();
        QTRY_COMPARE(m_backend.requests(kDelCata).size(), size_t(1));
        QCOMPARE(m_backend.lastRequest<qcata::IDReq>(kDelCata).id(), 6);
        menu->close();
    }

    // The menu key opens the menu for the keyboard's cursor row, which it selects, under its label.
    void theMenuKeyOpensAtTheCursorRow()
    {
        m_backend.reply(kGetCata, tree());
        CataPage page;
        page.resize(1300, 760);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        TreeView *t = page.tree();
        CataController *c = page.cataController();
        QTRY_VERIFY(!t->labelRect("6").isEmpty());
        t->setFocus();
        // Category 1 is collapsed, so the second Down moves from 1 to the next visible root, 6.
        // Moving the cursor alone leaves cataId at 0.
        QTest::keyClick(t, Qt::Key_Down); // the cursor onto the first row
        QTest::keyClick(t, Qt::Key_Down);
        QCOMPARE(t->currentKey(), QString("6"));
        QCOMPARE(c->cataId, 0);
        // The event's position (5,5) does not decide the row: the menu opens for the cursor row,
        // selects it, and its top must be within 2 pixels of that row's bottom in global
        // coordinates.
        QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(5, 5), t->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(t, &key);
        QMenu *menu = page.findChild<QMenu *>("cataMenu");
        QVERIFY(menu);
        QCOMPARE(c->cataId, 6);
        QTRY_VERIFY(menu->isVisible());
        const QRect row(t->viewport()->mapToGlobal(t->rowRect("6").topLeft()), t->rowRect("6").size());
        QVERIFY2(qAbs(menu->geometry().top() - row.bottom()) <= 2,
                 qPrintable(QStringLiteral("menu at %1, row ends at %2").arg(menu->geometry().top()).arg(row.bottom())));
        QVERIFY(menu->findChild<QAction *>("delete"));
        menu->close();
    }

    // A double click on the selected category opens or closes it and keeps its pending edits,
    // without a question.
    void aDoubleClickKeepsTheEdits()
    {
        m_backend.reply(kGetCata, tree());
        m_backend.reply(kGetAd, ads(0));
        CataPage page;
        page.resize(1300, 760);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        TreeView *t = page.tree();
        CataController *c = page.cataController();
        QTRY_VERIFY(!t->labelRect("1").isEmpty());
        clickLabel(t, "1");
        QTRY_COMPARE(c->cataId, 1);
        QLineEdit *line = page.editor()->nameInput()->field()->lineEdit();
        line->selectAll();
        line->insert("医疗健康");
        // Sets a pending status of -1 next to the renamed text, so both edits must survive the
        // double clicks.
        c->onBan(-1);
        RecordingQuestions questions;
        // The GetAd count taken before the double clicks shows they do not select category 1
        // again.
        const size_t adLoads = m_backend.requests(kGetAd).size();
        QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, t->labelRect("1").center());
        t->skipAnimations();
        QTRY_COMPARE(t->visibleKeys(), QStringList({"1", "2", "5", "6", "8"}));
        QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, t->labelRect("1").center());
        t->skipAnimations();
        QTRY_COMPARE(t->visibleKeys(), QStringList({"1", "6", "8"}));
        QCOMPARE(questions.unsavedAsked, 0);
        QCOMPARE(c->nameInput, QString("医疗健康"));
        QCOMPARE(line->text(), QString("医疗健康"));
        QCOMPARE(c->statValue, -1);
        QVERIFY(c->hasUnsavedChanges());
        QVERIFY(page.editor()->saveButton()->isVisible());
        QCOMPARE(m_backend.requests(kGetAd).size(), adLoads); // not selected again
    }

    void rowModelAndWidget()
    {
        AdListModel model;
        // The tester checks the model's signals and indexes against the item model rules after
        // every change.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        AdEntry a{1, 10, "甲", "a,b", 1};
        AdEntry b{2, 20, "乙", "", 0};
        // setEntries reports whether anything changed, so setting the same two rows again returns
        // false.
        QVERIFY(model.setEntries({a, b}));
        QVERIFY(!model.setEntries({a, b})); // the same rows: nothing signalled
        QCOMPARE(model.data(model.index(0), Qt::DisplayRole).toString(), QString("甲"));
        QCOMPARE(model.data(model.index(1), AdListModel::OnlineRole).toBool(), false);
        // tagsText splits on commas and joins with " | ". Picture and cover URLs are the store
        // base plus qeltag/<id>.jpg and qelgoods/<oid>.jpg.
        QCOMPARE(AdItemRow::tagsText("a,b,c"), QString("a | b | c"));
        QCOMPARE(AdItemRow::pictureUrl(a), m_store->base() + "/qeltag/1.jpg");
        QCOMPARE(AdItemRow::coverUrl(a), m_store->base() + "/qelgoods/10.jpg");

        // The single row: its buttons call back without a row.
        int deleted = 0;
        // A single-row widget with ratio 2.0 draws a 200-wide picture, matching 300 for ratio 3.0
        // in slotScreens. Only onDelete is given, so pressing the state part leaves entry 2
        // unchanged.
        AdItemWidget widget(b, 2.0, {.onDelete = [&deleted] { ++deleted; }});
        widget.resize(900, widget.height());
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        AdListView *list = widget.list();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->partRect(0, AdItemRow::Part::remove).center());
        QCOMPARE(deleted, 1);
        QCOMPARE(list->partRect(0, AdItemRow::Part::picture).width(), 200);
        // Pressing a button without a callback does nothing.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->partRect(0, AdItemRow::Part::state).center());
        QCOMPARE(widget.entry().id, 2);
    }
};

QEL_TEST_MAIN(TestPubPages)
#include "tst_pub_pages.moc"
