// The project list against the fake backend and a test object store: the first page and the pages
// after it, the debounced search, failed and empty pages, answers that arrive after a newer search,
// the cards (state badges, tags, covers and the default picture), taps and the add buttons, the
// registered list that the editor reloads, and the section's routes.
#include "support/screenshot.h"
#include "support/store_test.h"
#include "support/test_pictures.h"

#include "controls/input_widget.h"
#include "pages/goods/goods_info_controller.h"
#include "pages/goods/goods_info_page.h"
#include "pages/goods/prod_grid_model.h"
#include "pages/goods/prod_grid_view.h"
#include "pages/goods/prod_index_controller.h"
#include "pages/goods/prod_index_page.h"
#include "pages/goods/prod_item_pic_widget.h"
#include "pages/goods/prod_nav_page.h"
#include "controls/button_flat_widget.h"
#include "services/session.h"
#include "ui/app_theme.h"
#include "utils/image_load.h"

#include "qshop.pb.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QtTest>

namespace {

// Method path that the list requests are scripted on and filtered by; keywordsSent and the request
// counts below only look at calls made to it.
const std::string kGoodsShop = "/qshop.Goods/GoodsShop";

// Seven names used in turn by id modulo 7, so id 8 reuses the first name and is told apart only by
// the " 8" appended to it.
const char *const kNames[] = {"慢病用药援助计划", "老年人免费体检", "家庭医生签约服务", "困境儿童营养包",
                              "有机蔬菜体验装", "助行器免费借用", "健康饮食讲座"};

// Builds one list row whose fields all follow from the id: tp cycles through 1..3, sale is three
// times the id and stock is 500 minus the id; id 4 gives tp 2, sale 12 and stock 496.
qshop::GoodsItem item(qint64 id, qint64 stat = 1, const char *tags = "慢病,用药,援助")
{
    qshop::GoodsItem g;
    g.set_id(id);
    // The remainder is shifted by one, so id 3 gives tp 1, id 4 gives tp 2 and id 5 gives tp 3; no
    // row gets tp 0.
    g.set_tp(1 + id % 3);
    g.set_alias(std::string(kNames[id % 7]) + " " + std::to_string(id));
    g.set_tags(tags);
    g.set_sale(id * 3);
    g.set_stock(500 - id);
    g.set_stat(stat);
    return g;
}

// Answers pages of 20 from `total` projects with ids total..1 (newest first), filtered by keyword
// on the id's digits.
FakeBackend::Handler pages(int total)
{
    // The handler captures total by value and casts the request to KeyPageReq without checking it,
    // so it must only be installed on a route that receives that request type.
    return [total](const google::protobuf::Message &m, const FakeBackend::Metadata &) {
        const auto &req = static_cast<const qshop::KeyPageReq &>(m);
        auto resp = std::make_unique<qshop::GetGoodssResp>();
        // Ids are collected newest first and kept when the keyword is empty or occurs in the id's
        // decimal digits; with 45 projects, "12" matches only 12, and "4" matches 45, 44, 43, 42,
        // 41, 40, 34, 24, 14 and 4.
        QList<qint64> ids;
        for (qint64 id = total; id >= 1; --id)
            if (req.keyword().empty() || std::to_string(id).find(req.keyword()) != std::string::npos)
                ids << id;
        // Page numbers start at 1: page 3 with page size 20 starts at index 40, and with 45 ids it
        // yields the 5 rows 5..1, the short page that ends the list.
        const qint64 from = (req.page() - 1) * req.pagesize();
        // Ids divisible by 4 come back with stat 9, other ids divisible by 5 with stat 0, and the
        // rest with stat 1; so 20 gives 9, 15 gives 0 and 7 gives 1.
        for (qint64 i = from; i < from + req.pagesize() && i < ids.size(); ++i)
            *resp->add_data() = item(ids[int(i)], ids[int(i)] % 4 == 0 ? 9 : (ids[int(i)] % 5 == 0 ? 0 : 1));
        return resp;
    };
}

// The keywords of the searches made: first pages only (a short result loads its next page too).
QStringList keywordsSent(const FakeBackend &backend)
{
    // Only page-1 requests are counted, so the extra pages a short first result pulls in are not
    // taken for searches; a refresh with the same keyword still counts as a second entry.
    QStringList out;
    for (const auto &r : backend.requests(kGoodsShop)) {
        const auto &req = static_cast<const qshop::KeyPageReq &>(*r.request);
        if (req.page() == 1)
            out << QString::fromStdString(req.keyword());
    }
    return out;
}

} // namespace

// Each test function runs against a fresh store and backend that init starts and cleanup stops;
// m_backend, m_env and m_store belong to the StoreTest base.
class TestGoodsIndex : public StoreTest {
    Q_OBJECT
private:
    // The page is shown at the given size so that the grid lays out its cards; a short height
    // makes 20 cards overflow, which gives the scroll bar a maximum to reach.
    std::unique_ptr<ProdIndexPage> open(int width = 1200, int height = 800)
    {
        auto page = std::make_unique<ProdIndexPage>();
        page->resize(width, height);
        page->show();
        return page;
    }

private slots:
    // Runs once before all test functions: the light theme is the starting point that the dark
    // screenshots switch back to, and pictures are cached in a scratch location for the whole run.
    void initTestCase()
    {
        AppTheme::instance().apply(AppTheme::light());
        useScratchPictureCache();
    }
    void init()
    {
        // Runs before every test function; clearing the in-memory image cache keeps covers decoded
        // by one test from being found by the next.
        startStore(true);
        ImageLoad::clearMemoryCache();
    }
    void cleanup() { stopStore(); }

    void firstPageThenMoreAtTheEnd()
    {
        // 45 projects make two full pages of 20 and a third page of 5.
        m_backend.handle(kGoodsShop, pages(45));
        auto page = open(1200, 500);
        ProdIndexController *c = page->indexController();
        QTRY_COMPARE(c->items.size(), 20);
        const auto first = m_backend.lastRequest<qshop::KeyPageReq>(kGoodsShop);
        QCOMPARE(first.page(), 1);
        QCOMPARE(first.pagesize(), 20);
        QCOMPARE(first.keyword(), std::string());
        // The first request carries the session's sid in its id field and tp 0.
        QCOMPARE(first.id(), Session::to().sid());
        QCOMPARE(first.tp(), 0);
        QCOMPARE(page->model()->rowCount(), 20);
        // page() is the number of the next page to ask for, so it is 2 once the first page is in.
        QCOMPARE(c->page(), 2);

        // Scrolling to the end asks for the next pages, until one comes back short.
        for (int i = 0; i < 10 && c->refreshCtrl()->footer() != RefreshController::Footer::noMore; ++i) {
            page->grid()->verticalScrollBar()->setValue(page->grid()->verticalScrollBar()->maximum());
            QTest::qWait(50);
        }
        QTRY_COMPARE(c->refreshCtrl()->footer(), RefreshController::Footer::noMore);
        QCOMPARE(c->items.size(), 45);
        QCOMPARE(page->model()->rowCount(), 45);
        // Pages 1 and 2 were full; page 3 brought 5 and ended the list: page 4 is never asked for.
        QCOMPARE(c->page(), 4);
        // The 100 ms wait before the count gives a stray fourth request time to arrive, so an
        // exact count of 3 proves that none was made.
        QTest::qWait(100);
        QCOMPARE(m_backend.requests(kGoodsShop).size(), size_t(3));
        QCOMPARE(m_backend.lastRequest<qshop::KeyPageReq>(kGoodsShop).page(), 3);
        QVERIFY(page->findChild<QLabel *>("refreshFooter")->isVisible());
        QCOMPARE(page->findChild<QLabel *>("refreshFooter")->text(), QStringLiteral("没有更多数据了"));
        // Ids stay in the order of the pages.
        QCOMPARE(page->model()->index(0).data(ProdGridModel::IdRole).toLongLong(), 45);
        QCOMPARE(page->model()->index(44).data(ProdGridModel::IdRole).toLongLong(), 1);

        // F5 starts again from the first page, with the footer ready to load again.
        page->grid()->setFocus();
        QTest::keyClick(page->grid(), Qt::Key_F5);
        QTRY_COMPARE(keywordsSent(m_backend).size(), 2);
        QTRY_VERIFY(c->refreshCtrl()->footer() != RefreshController::Footer::noMore);
        // At least 20 rather than exactly 20, because after the reset the grid may already have
        // loaded further pages.
        QTRY_VERIFY(c->items.size() >= 20);
    }

    void searchIsDebounced()
    {
        m_backend.handle(kGoodsShop, pages(45));
        auto page = open();
        ProdIndexController *c = page->indexController();
        // Typing starts only once the search is wired and the first page was requested, so the
        // keys typed next are the only source of further searches.
        QTRY_VERIFY(c->searchWired());
        m_backend.waitForRequests(kGoodsShop, 1);
        QLineEdit *box = page->keywordBox()->lineEdit();
        QTest::keyClicks(box, "1");
        QTest::keyClicks(box, "2");
        // Right after the second key a search is pending but only the initial empty keyword has
        // been sent: the debounce holds both letters back.
        QVERIFY(c->searchPending());
        QCOMPARE(keywordsSent(m_backend), QStringList{""});
        // One search for both letters, once the box has rested.
        QTRY_COMPARE_WITH_TIMEOUT(keywordsSent(m_backend), (QStringList{"", "12"}), 3000);
        // Of ids 1..45 only 12 contains "12", so the result is a single card.
        QTRY_COMPARE(c->items.size(), 1);
        QCOMPARE(c->items.first().id(), 12);
        // A trailing blank does not change the trimmed keyword: no search.
        QTest::keyClicks(box, " ");
        // The trimmed keyword is still "12", so the blank schedules nothing.
        QVERIFY(!c->searchPending());
        // Waiting the debounce time plus 200 ms shows that no search fires later either.
        QTest::qWait(ProdIndexController::kDebounceMs + 200);
        QCOMPARE(keywordsSent(m_backend), (QStringList{"", "12"}));
        // A search that matches nothing empties the grid.
        QTest::keyClicks(box, "9");
        QTRY_COMPARE_WITH_TIMEOUT(keywordsSent(m_backend).size(), 3, 3000);
        // The keyword goes out as "12 9" with the blank inside it; no id contains that, so the
        // grid empties and the empty label appears.
        QCOMPARE(keywordsSent(m_backend).last(), QStringLiteral("12 9"));
        QTRY_COMPARE(page->model()->rowCount(), 0);
        QVERIFY(page->findChild<QLabel *>("prod_empty")->isVisible());
    }

    // An answer for a list that a newer search replaced is dropped, not appended.
    void lateAnswersAreDropped()
    {
        // The 400 ms delay keeps the first answer in flight while the second request is made, so
        // both answers arrive after the newer search began.
        TestEnv &env = *m_env;
        m_backend.handle(kGoodsShop, pages(45), 400);
        ProdIndexController c;
        // The first call asks for the full list and the second replaces it with a search for "4";
        // both are first pages, as the true argument is passed to each.
        auto old = c.getData(true, QString());
        auto newer = c.getData(true, QStringLiteral("4"));
        QTRY_COMPARE_WITH_TIMEOUT(m_backend.requests(kGoodsShop).size(), size_t(2), 3000);
        // The 600 ms wait after the first rows appear lets the older answer arrive too, so the
        // checks below see whatever it would have added.
        QTRY_VERIFY_WITH_TIMEOUT(!c.items.isEmpty(), 3000);
        QTest::qWait(600);
        for (const auto &g : c.items)
            QVERIFY2(QString::number(g.id()).contains(QLatin1Char('4')), qPrintable(QString::number(g.id())));
        // Searching "4" matches 10 projects, a single short page; page() at 2 shows that exactly
        // one page was taken in, not the unfiltered one on top.
        QCOMPARE(c.page(), 2);
        QVERIFY(env.loading.texts("toast").isEmpty());
    }

    void failedPages_data()
    {
        // transport chooses between a call that fails at transport level and an answer that
        // carries an error code and message; toast is the text expected, whole for the answer and
        // as a prefix for the failed call.
        QTest::addColumn<bool>("transport");
        QTest::addColumn<QString>("toast");
        QTest::newRow("refused") << false << "获取数据失败:(3)没有权限";
        QTest::newRow("no answer") << true << "服务器开小差儿了:";
    }
    void failedPages()
    {
        QFETCH(bool, transport);
        QFETCH(QString, toast);
        if (transport) {
            // A transport failure with code 14 and a message; the toast must start with the
            // expected prefix and also contain "backend down".
            m_backend.fail(kGoodsShop, 14, "backend down");
        } else {
            qshop::GetGoodssResp denied;
            // A delivered answer with code 3: the toast shows the code in parentheses followed by
            // the message.
            denied.set_code(3);
            denied.set_msg("没有权限");
            m_backend.reply(kGoodsShop, denied);
        }
        auto page = open();
        QTRY_VERIFY(!m_env->loading.texts("toast").isEmpty());
        const QString shown = m_env->loading.lastText("toast");
        QVERIFY2(transport ? shown.startsWith(toast) && shown.contains(QLatin1String("backend down")) : shown == toast,
                 qPrintable(shown));
        QCOMPARE(page->model()->rowCount(), 0);
        // A failed first page leaves the next page to ask for at 1.
        QCOMPARE(page->indexController()->page(), 1);
        QVERIFY(page->findChild<QLabel *>("prod_empty")->isVisible());
        // A load after a failure ends as having nothing more.
        ProdIndexController *c = page->indexController();
        // Calling onLoading directly drives a load-more after the failure; it ends with the footer
        // at noMore.
        runTask(c->onLoading());
        QCOMPARE(c->refreshCtrl()->footer(), RefreshController::Footer::noMore);
    }

    void badges_data()
    {
        // Stats 0, 1 and 9 each have their own text and colour; any other stat, here 5, gets a
        // text built from the number and the info colour.
        QTest::addColumn<qint64>("stat");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("new") << qint64(0) << "新建" << AppColors::green();
        QTest::newRow("online") << qint64(1) << "上线" << AppColors::base().info;
        QTest::newRow("offline") << qint64(9) << "下线" << AppColors::red();
        QTest::newRow("other") << qint64(5) << "状态5" << AppColors::base().info;
    }
    void badges()
    {
        QFETCH(qint64, stat);
        QTEST(ProdItemPicWidget::stateText(stat), "text");
        QTEST(ProdItemPicWidget::stateColor(stat), "colour");
    }

    void cardTexts()
    {
        // tagsText splits on commas and joins the parts with " | ".
        QCOMPARE(ProdGridModel::tagsText(QStringLiteral("慢病,用药,援助")), QStringLiteral("慢病 | 用药 | 援助"));
        QList<qshop::GoodsItem> items{item(7, 9, "a,b,c")};
        // The model reads the list through a pointer and only shows changes after sync; the tester
        // attached afterwards checks the signals that sync sends when two rows are appended and
        // when the list is replaced by a single one.
        ProdGridModel model(&items);
        model.sync(1);
        const QModelIndex i = model.index(0);
        QCOMPARE(i.data(ProdGridModel::TagsRole).toString(), QStringLiteral("a | b | c"));
        QCOMPARE(i.data(ProdGridModel::StatRole).toLongLong(), 9);
        // The cover URL is the store's base address, then the qelgoods bucket, then the id with
        // ".jpg".
        QCOMPARE(i.data(ProdGridModel::CoverUrlRole).toString(), m_store->base() + QStringLiteral("/qelgoods/7.jpg"));
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        items << item(8) << item(9);
        model.sync(1);
        QCOMPARE(model.rowCount(), 3);
        items = {item(1)};
        model.sync(2);
        QCOMPARE(model.rowCount(), 1);
    }

    // Columns at most 220 wide, 8 apart; each card 0.74 times as wide as it is high.
    void columns_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("card");
        // 5 × 220 + 4 × 8 = 1132 fits five cards of exactly 220; one pixel more needs six columns,
        // each (1133 − 5 × 8) / 6 = 182.2, so 182 wide; 300 gives two columns of (300 − 8) / 2 =
        // 146.
        QTest::newRow("exactly five") << 5 * 220 + 4 * 8 << 5 << 220;
        QTest::newRow("a little more") << 5 * 220 + 4 * 8 + 1 << 6 << 182;
        QTest::newRow("narrow") << 300 << 2 << 146;
    }
    void columns()
    {
        QFETCH(int, width);
        QTEST(ProdItemPicWidget::columnsFor(width), "columns");
        QTEST(ProdItemPicWidget::cardWidthFor(width), "card");
    }

    // Covers come from the store at the card's size; a project without one shows the default picture.
    void coversAndScreenshot()
    {
        // Covers for ids 1..8 except 3, each filled with its own hue so the cards can be told
        // apart in the screenshots.
        for (qint64 id = 1; id <= 8; ++id) {
            if (id == 3)
                continue;
            QImage img = test_pictures::positional(QSize(440, 440));
            img.fill(QColor::fromHsv(int(id) * 40, 140, 230));
            m_store->put(QStringLiteral("qelgoods"), QStringLiteral("%1.jpg").arg(id), test_pictures::jpeg(img));
        }
        m_backend.handle(kGoodsShop, pages(8));
        auto page = open(1000, 700);
        ProdItemPicWidget *cards = page->cards();
        QTRY_COMPARE(page->model()->rowCount(), 8);
        // Seven covers are stored; the long timeout covers the downloads and decoding, and id 3,
        // which has no object, ends as a failed cover.
        QTRY_COMPARE_WITH_TIMEOUT(cards->coversKept(), 7, 10000);
        QTRY_VERIFY(cards->coverFailed(3));
        QCOMPARE(cards->loadsRunning(), 0);
        const QImage cover = cards->cover(page->model()->index(0));
        // As wide as the card; as high as the room over the three lines lets it be (square at most).
        const QSize card = cards->cardSize();
        // The cover is as wide as the card and as tall as the space above the text lines, but no
        // taller than it is wide.
        const QSize coverSize(card.width(), std::min(card.width(), card.height() - ProdItemPicWidget::textHeight()));
        // The image is kept in device pixels, so the expected size is scaled by the page's device
        // pixel ratio.
        QCOMPARE(cover.size(), coverSize * page->devicePixelRatioF());
        // Card height is width divided by 0.74 and rounded; a card 146 wide would be 197 high.
        QCOMPARE(cards->cardSize().height(), qRound(cards->cardSize().width() / 0.74));
        saveShot(page.get(), "goods-index");

        // The dark screenshot reuses the loaded page; switching back to light afterwards keeps the
        // next test functions starting from the light theme.
        AppTheme::instance().apply(AppTheme::dark());
        page->update();
        saveShot(page.get(), "goods-index-dark");
        AppTheme::instance().apply(AppTheme::light());
    }

    void tapsAndAddButtons()
    {
        // Five projects come back newest first, so row 1 is id 4 and row 2 is id 3.
        m_backend.handle(kGoodsShop, pages(5));
        auto page = open();
        QTRY_COMPARE(page->model()->rowCount(), 5);
        QListView *grid = page->grid();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(page->model()->index(1)).center());
        QCOMPARE(m_env->navigation.lastRoute(), QStringLiteral("/info/4"));
        // The move is recorded with op "to" and id 3.
        QCOMPARE(m_env->navigation.moves.last().id, 3);
        QCOMPARE(m_env->navigation.moves.last().op, QStringLiteral("to"));
        // Enter opens the current card.
        grid->setFocus();
        // The current index sits on row 2, so Enter opens id 3.
        grid->setCurrentIndex(page->model()->index(2));
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(m_env->navigation.lastRoute(), QStringLiteral("/info/3"));
        const QStringList names{"prod_add_1", "prod_add_2", "prod_add_3"};
        // Each add button asks for a new project of its kind: id 0 followed by the tp, for tp 1 to
        // 3.
        for (int tp = 1; tp <= 3; ++tp) {
            QTest::mouseClick(page->findChild<ButtonFlatWidget *>(names.at(tp - 1)), Qt::LeftButton);
            QCOMPARE(m_env->navigation.lastRoute(), QStringLiteral("/info/0/%1").arg(tp));
            QCOMPARE(m_env->navigation.moves.last().id, 3);
        }
    }

    // A click while the grid reloads opens the project drawn under the pointer.
    void aTapDuringAReloadOpensTheCardDrawn()
    {
        m_backend.handle(kGoodsShop, pages(5));
        auto page = open();
        QTRY_COMPARE(page->model()->rowCount(), 5);
        // After clearing, the request count starts from zero, so the refresh's request is the only
        // one.
        m_backend.clearScripts();                    // and what was recorded
        // With a 500 ms delay the header stays at refreshing long enough for the click to land
        // during the reload.
        m_backend.handle(kGoodsShop, pages(5), 500); // the reload is slow
        page->grid()->setFocus();
        QTest::keyClick(page->grid(), Qt::Key_F5);
        QTRY_COMPARE(m_backend.requests(kGoodsShop).size(), size_t(1));
        QCOMPARE(page->indexController()->refreshCtrl()->header(), RefreshController::Header::refreshing);
        QListView *grid = page->grid();
        const QModelIndex second = page->model()->index(1);
        // During the reload the model still holds the old rows, so row 1 is still id 4.
        QCOMPARE(second.data(ProdGridModel::IdRole).toLongLong(), 4);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(second).center());
        QCOMPARE(m_env->navigation.lastRoute(), QStringLiteral("/info/4"));
        QTRY_COMPARE(page->indexController()->refreshCtrl()->header(), RefreshController::Header::idle);
    }

    // Back from the editor, whose save reloaded the list under it, the grid loads page 2 again.
    void afterTheEditorTheGridLoadsMoreAgain()
    {
        // 25 projects make one full page and a short second page of 5.
        m_backend.handle(kGoodsShop, pages(25));
        auto page = open(1200, 500);
        ProdIndexController *c = page->indexController();
        QTRY_COMPARE(c->items.size(), 20);
        QScrollBar *bar = page->grid()->verticalScrollBar();
        bar->triggerAction(QAbstractSlider::SliderToMaximum);
        QTRY_COMPARE(c->items.size(), 25);
        QTRY_COMPARE(c->refreshCtrl()->footer(), RefreshController::Footer::noMore);
        // Two requests in all: the short second page ends the list.
        QCOMPARE(m_backend.requests(kGoodsShop).size(), size_t(2));

        // The editor covers the list, saves and reloads it, and goes back.
        page->hide();
        // reloadCurrent reaches the controller registered as current, even while its page is
        // hidden; it asks for page 1 again and sets the footer back to idle.
        ProdIndexController::reloadCurrent();
        QTRY_COMPARE(m_backend.requests(kGoodsShop).size(), size_t(3));
        QCOMPARE(m_backend.lastRequest<qshop::KeyPageReq>(kGoodsShop).page(), 1);
        QTRY_COMPARE(c->items.size(), 20);
        QCOMPARE(c->refreshCtrl()->footer(), RefreshController::Footer::idle);
        page->show();
        QTRY_COMPARE(page->model()->rowCount(), 20);
        bar->triggerAction(QAbstractSlider::SliderToMaximum);
        // A fourth request, for page 2, shows that the idle footer lets scrolling to the end load
        // more again.
        QTRY_COMPARE(m_backend.requests(kGoodsShop).size(), size_t(4));
        QCOMPARE(m_backend.lastRequest<qshop::KeyPageReq>(kGoodsShop).page(), 2);
        QTRY_COMPARE(page->model()->rowCount(), 25);
        QVERIFY(m_env->loading.texts("toast").isEmpty());
    }

    void editorReloadsTheOpenList()
    {
        m_backend.handle(kGoodsShop, pages(30));
        // No controller is current before a page opens; opening one registers its controller and
        // destroying the page unregisters it.
        QVERIFY(!ProdIndexController::current());
        auto page = open();
        QCOMPARE(ProdIndexController::current(), page->indexController());
        QTRY_COMPARE(page->indexController()->items.size(), 20);
        // The keyword is set on the controller without typing; the reload then asks for page 1
        // with an empty keyword and also empties the search box.
        page->indexController()->keyword = QStringLiteral("2");
        const size_t before = m_backend.requests(kGoodsShop).size();
        ProdIndexController::reloadCurrent();
        QTRY_COMPARE(m_backend.requests(kGoodsShop).size(), before + 1);
        const auto req = m_backend.lastRequest<qshop::KeyPageReq>(kGoodsShop);
        QCOMPARE(req.page(), 1);
        QCOMPARE(req.keyword(), std::string());
        // The search box agrees with the list it shows.
        QVERIFY(page->indexController()->keyword.isEmpty());
        QVERIFY(page->keywordBox()->text().isEmpty());
        page.reset();
        QVERIFY(!ProdIndexController::current());
        // With no list registered, reloadCurrent sends nothing.
        ProdIndexController::reloadCurrent(); // nothing open: nothing happens
    }

    void routes_data()
    {
        // Each row gives a route, the object name of the page it builds and, for the editor, the
        // id and type texts it gets.
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("type");
        // Three routes lead to the list; only "/info" followed by an id opens the editor, and a
        // type after id 0 chooses the kind of the new project.
        QTest::newRow("initial") << "/index" << "prod_index_page" << "" << "";
        QTest::newRow("after delete") << "/list" << "prod_index_page" << "" << "";
        QTest::newRow("info alone") << "/info" << "prod_index_page" << "" << "";
        QTest::newRow("project 57") << "/info/57" << "goods_info_page" << "57" << "";
        QTest::newRow("new service") << "/info/0/2" << "goods_info_page" << "0" << "2";
    }
    void routes()
    {
        QFETCH(QString, route);
        QFETCH(QString, id);
        QFETCH(QString, type);
        // route returns a newly built widget that the unique_ptr owns and deletes at the end of
        // each row.
        std::unique_ptr<QWidget> page(ProdNavPage::route(route, {}));
        QTEST(page->objectName(), "page");
        if (auto *editor = qobject_cast<GoodsInfoPage *>(page.get())) {
            QCOMPARE(editor->infoController()->idText, id);
            QCOMPARE(editor->infoController()->typeText, type);
            // New mode holds exactly when the id text is "0".
            QCOMPARE(editor->infoController()->newMode(), id == QLatin1String("0"));
        }
    }
};

QEL_TEST_MAIN(TestGoodsIndex)
#include "tst_goods_index.moc"
