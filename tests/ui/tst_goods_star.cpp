// The project editor's feedback tab against the fake backend: the request, paging to Code 4 with no
// message, a server failure, the columns and header row, reviews whose Banner is empty or not a
// list, selecting, opening a picture in the gallery, deleting (and a refused delete), refreshing.
#include "support/recording_dialogs.h"
#include "support/screenshot.h"
#include "support/store_test.h"
#include "support/test_pictures.h"

#include "controls/button_flat_widget.h"
#include "controls/gallery_widget.h"
#include "controls/item_cell_delegate.h"
#include "pages/goods/goods_info_controller.h"
#include "pages/goods/prod_star_controller.h"
#include "pages/goods/prod_star_model.h"
#include "pages/goods/prod_star_page.h"
#include "pages/goods/prod_star_pictures_delegate.h"
#include "controllers/refresh_controller.h"
#include "ui/app_theme.h"
#include "utils/image_load.h"
#include "utils/time_util.h"

#include "qshop.pb.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QTableView>
#include <QtTest>

using namespace test_pictures;

namespace {

// Method paths for the list and delete calls; the fake backend keys replies and recorded requests
// on these strings.
const std::string kGetStars = "/qshop.Star/GetStars";
const std::string kDelStar = "/qshop.Star/DelStar";

// A review of project 12 with score 4. The author id is 100 plus the review id, so review 7 gives
// avatar file 107 in columns. Its tp decides the kind column: 4 and 0 give the two kinds checked
// there.
qshop::StarInfo star(qint64 id, qint64 tp, const std::string &banner, const std::string &body = "服务很周到")
{
    qshop::StarInfo s;
    s.set_id(id);
    s.set_tp(tp);
    s.set_oid(12);
    s.set_hat(4);
    s.set_body(body);
    s.set_banner(banner);
    s.set_aid(100 + id);
    s.set_author("王小明");
    s.set_stat(1);
    s.set_createat(TimeUtil::getStamp(QDateTime(QDate(2026, 11, 3), QTime(9, 5, 7))));
    return s;
}

// A page of reviews with a code and message. Code 0 with a list is a normal page.
qshop::GetStarsResp stars(const QList<qshop::StarInfo> &list, qint64 code = 0, const std::string &msg = {})
{
    qshop::GetStarsResp r;
    r.set_code(code);
    r.set_msg(msg);
    for (const auto &s : list)
        *r.add_data() = s;
    return r;
}

// Code 4 with a message marks the end of the list; the tests expect it to stop paging and show
// nothing.
qshop::GetStarsResp nothingMore()
{
    return stars({}, 4, "没有更多评价");
}

// The reply to DelStar: code 0 deletes, and a non-zero code with a message is a refusal.
qshop::BaseResp answer(qint64 code, const std::string &msg = {})
{
    qshop::BaseResp r;
    r.set_code(code);
    r.set_msg(msg);
    return r;
}

// Finds the gallery, which opens as a visible top-level window, or returns null.
GalleryWidget *openGallery()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *g = qobject_cast<GalleryWidget *>(w); g && g->isVisible())
            return g;
    return nullptr;
}

} // namespace

class TestGoodsStar : public StoreTest {
    Q_OBJECT
private:
    // The editor controller the tab is built on. It is kept in the fixture so it outlives the
    // page, and cleanup resets it before the store stops.
    std::unique_ptr<GoodsInfoController> m_editor;

    // Showing the tab starts loading page 1 at once, so replies must be scripted before calling
    // this.
    std::unique_ptr<ProdStarPage> open()
    {
        m_editor = std::make_unique<GoodsInfoController>(QStringLiteral("12"), QString());
        auto page = std::make_unique<ProdStarPage>(m_editor.get());
        page->resize(1400, 600);
        page->show();
        return page;
    }
    // The centre of a cell in viewport coordinates, which is where clicks on the table must be
    // sent.
    QPoint cellCentre(ProdStarPage *page, int row, int column)
    {
        return page->table()->visualRect(page->model()->index(row, column)).center();
    }

private slots:
    void initTestCase()
    {
        AppTheme::instance().apply(AppTheme::light());
        // Points picture caching at a scratch location for the whole run.
        useScratchPictureCache();
    }
    void init()
    {
        startStore(true);
        // Clears the in-memory image cache, so pictures from an earlier test do not carry over.
        ImageLoad::clearMemoryCache();
    }
    void cleanup()
    {
        // The gallery is a top-level window and would otherwise stay open into the next test.
        if (GalleryWidget *g = openGallery())
            g->close();
        m_editor.reset();
        stopStore();
    }

    // Page 1, then page 2, then Code 4: the list ends without a message.
    void pagesToTheEnd()
    {
        m_backend.reply(kGetStars, stars({star(1, 0, "[]"), star(2, 4, "[]")}));
        m_backend.reply(kGetStars, stars({star(3, 0, "[]")}));
        m_backend.reply(kGetStars, nothingMore());
        auto page = open();
        ProdStarController *c = page->starController();
        // The model tester checks the model's signals and indexes while rows arrive, failing the
        // test on any inconsistency.
        QAbstractItemModelTester tester(page->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The rows fit the view, so the end is in sight and the next pages follow by themselves.
        QTRY_COMPARE(c->refreshCtrl()->footer(), RefreshController::Footer::noMore);
        QCOMPARE(c->stars.size(), 3);
        QList<qint64> pages;
        for (const auto &r : m_backend.requests(kGetStars)) {
            // Each recorded request is a KeyPageReq: no keyword, project 12, type 4, page size 0
            // and a page number.
            const auto &req = static_cast<const qshop::KeyPageReq &>(*r.request);
            QCOMPARE(req.keyword(), std::string());
            QCOMPARE(req.id(), 12);
            QCOMPARE(req.tp(), 4);
            QCOMPARE(req.pagesize(), 0);
            pages << req.page();
        }
        // Three requests: two pages of reviews and then the one answered with code 4.
        QCOMPARE(pages, (QList<qint64>{1, 2, 3}));
        QCOMPARE(page->model()->rowCount(), 3);
        // No loading messages at all, not even when the end arrives.
        QVERIFY(m_env->loading.events.isEmpty());
        // Nothing more is asked for at the end.
        runTask(c->onLoading());
        QCOMPARE(c->stars.size(), 3);

        // Refreshing starts from page 1 with the footer ready again.
        m_backend.clearScripts();
        m_backend.reply(kGetStars, stars({star(1, 0, "[]")}));
        m_backend.reply(kGetStars, nothingMore());
        // The refresh button is found by its object name.
        QTest::mouseClick(page->findChild<ButtonFlatWidget *>(QStringLiteral("star_refresh")), Qt::LeftButton);
        QTRY_COMPARE(c->stars.size(), 1);
        QTRY_COMPARE(c->refreshCtrl()->footer(), RefreshController::Footer::noMore);
        QCOMPARE(c->stars.size(), 1);
        QCOMPARE(static_cast<const qshop::KeyPageReq &>(*m_backend.requests(kGetStars).front().request).page(), 1);
    }

    // An empty project: Code 4 at once, "无数据", no message.
    void noReviews()
    {
        m_backend.reply(kGetStars, nothingMore());
        auto page = open();
        QTRY_COMPARE(page->starController()->refreshCtrl()->footer(), RefreshController::Footer::noMore);
        // The empty label, found by name, shows once the end arrives with no rows.
        QTRY_VERIFY(page->findChild<QLabel *>(QStringLiteral("star_empty"))->isVisible());
        QVERIFY(m_env->loading.events.isEmpty());
    }

    void serverFailure()
    {
        m_backend.reply(kGetStars, stars({}, 5, "数据库忙"));
        auto page = open();
        QTRY_VERIFY(!m_env->loading.texts("error").isEmpty());
        // A failure other than code 4 shows the code but not the backend's message.
        QCOMPARE(m_env->loading.lastText("error"), QStringLiteral("服务器开小差儿了(5)"));
        QVERIFY(page->starController()->stars.isEmpty());
    }

    // The cells of a row and the header row.
    void columns()
    {
        // Review 7 is of type 4 with two pictures; review 8 is of type 0 with none.
        m_backend.reply(kGetStars, stars({star(7, 4, R"([{"file":"p1.jpg"},{"file":"p2.jpg"}])"), star(8, 0, "[]")}));
        m_backend.reply(kGetStars, nothingMore());
        auto page = open();
        QTRY_COMPARE(page->model()->rowCount(), 2);
        ProdStarModel *m = page->model();
        QCOMPARE(m->index(0, ProdStarModel::author).data().toString(), QStringLiteral("王小明"));
        QCOMPARE(m->index(0, ProdStarModel::kind).data().toString(), QStringLiteral("私下反馈"));
        QCOMPARE(m->index(1, ProdStarModel::kind).data().toString(), QStringLiteral("公开评论"));
        QCOMPARE(m->index(0, ProdStarModel::hat).data().toString(), QStringLiteral("4"));
        QCOMPARE(m->index(0, ProdStarModel::body).data().toString(), QStringLiteral("服务很周到"));
        QCOMPARE(m->index(0, ProdStarModel::time).data().toString(), TimeUtil::getTime(star(7, 4, "").createat()));
        // The avatar URL ends with the author id, 100 + 7, as a jpg, and is drawn at size 60.
        QVERIFY(m->index(0, ProdStarModel::avatar).data(ItemRoles::PictureUrl).toString().endsWith("/qeluser/107.jpg"));
        QCOMPARE(m->index(0, ProdStarModel::avatar).data(ItemRoles::PictureSize).toInt(), 60);
        // The delete column carries only an icon and no text.
        QCOMPARE(m->index(0, ProdStarModel::del).data(ItemRoles::ButtonIcon).toString(), QStringLiteral("delete"));
        QCOMPARE(m->index(0, ProdStarModel::del).data(Qt::DisplayRole).toString(), QString());
        const QStringList urls = m->index(0, ProdStarModel::pictures).data(ProdStarModel::kPictureUrlsRole).toStringList();
        // Picture URLs are the store base, the qelstar folder and each file name, in banner order.
        QCOMPARE(urls, (QStringList{m_store->base() + "/qelstar/p1.jpg", m_store->base() + "/qelstar/p2.jpg"}));

        QStringList titles;
        for (QLabel *l : page->findChildren<QLabel *>(QStringLiteral("star_title")))
            titles << l->text();
        // Seven headers; the last one, above the delete buttons, is empty.
        QCOMPARE(titles, (QStringList{"用户", "评论类型", "打分", "评论", "附图", "时间", ""}));
        QCOMPARE(page->findChildren<QLabel *>(QStringLiteral("star_title")).first()->width(), 195);
        saveShot(page.get(), QStringLiteral("goods-star"));
    }

    // A Banner that is empty or not a list of {"file"} shows no pictures (or only the usable ones).
    void banners_data()
    {
        QTest::addColumn<QString>("banner");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("empty") << "" << QStringList{};
        QTest::newRow("empty list") << "[]" << QStringList{};
        QTest::newRow("not json") << "p1.jpg" << QStringList{};
        QTest::newRow("object") << R"({"file":"p1.jpg"})" << QStringList{};
        QTest::newRow("numbers") << "[1,2]" << QStringList{};
        // Only objects with a string file count, so the object without file, the bare string and
        // the numeric file are all skipped.
        QTest::newRow("mixed") << R"([{"file":"p1.jpg"},{"name":"x"},"p3.jpg",{"file":7}])" << QStringList{"p1.jpg"};
        // A file naming a parent folder is dropped, while the plain name beside it is kept.
        QTest::newRow("path") << R"([{"file":"../secret"},{"file":"ok.jpg"}])" << QStringList{"ok.jpg"};
        // JSON that is cut short yields nothing, not even its first entry.
        QTest::newRow("cut short") << R"([{"file":"p1.jpg"},)" << QStringList{};
    }
    void banners()
    {
        QFETCH(QString, banner);
        QFETCH(QStringList, files);
        // Checks the static parser first, then the same banner through a loaded row.
        QCOMPARE(ProdStarController::bannerFiles(banner), files);
        m_backend.reply(kGetStars, stars({star(1, 0, banner.toStdString())}));
        m_backend.reply(kGetStars, nothingMore());
        auto page = open();
        QTRY_COMPARE(page->model()->rowCount(), 1);
        QCOMPARE(page->model()->index(0, ProdStarModel::pictures).data(ProdStarModel::kPictureUrlsRole).toStringList().size(),
                 files.size());
        // Painted without trouble.
        QVERIFY(!page->grab().isNull());
    }

    // Clicking a row highlights it; clicking another moves the highlight.
    void selection()
    {
        m_backend.reply(kGetStars, stars({star(1, 0, "[]"), star(2, 0, "[]")}));
        m_backend.reply(kGetStars, nothingMore());
        auto page = open();
        ProdStarController *c = page->starController();
        QTRY_COMPARE(page->model()->rowCount(), 2);
        QTest::mouseClick(page->table()->viewport(), Qt::LeftButton, {}, cellCentre(page.get(), 1, ProdStarModel::body));
        // The click on the second row's body selects review id 2.
        QCOMPARE(c->selectedId, 2);
        QVERIFY(page->table()->selectionModel()->isRowSelected(1));
        QVERIFY(!page->table()->selectionModel()->isRowSelected(0));
        QTest::mouseClick(page->table()->viewport(), Qt::LeftButton, {}, cellCentre(page.get(), 0, ProdStarModel::kind));
        QCOMPARE(c->selectedId, 1);
        QVERIFY(page->table()->selectionModel()->isRowSelected(0));
        QVERIFY(!page->table()->selectionModel()->isRowSelected(1));
        // The highlight follows the controller.
        c->onSelect(2);
        // onSelect moves the table's selection to the row of the given review id.
        QVERIFY(page->table()->selectionModel()->isRowSelected(1));
        saveShot(page.get(), QStringLiteral("goods-star-selected"));
    }

    // A click on a picture opens the gallery on it.
    void pictureOpensGallery()
    {
        // Puts two JPEGs of different shapes into the store's qelstar folder, under the names the
        // banner lists.
        m_store->put("qelstar", "p1.jpg", jpeg(positional(QSize(400, 300))));
        m_store->put("qelstar", "p2.jpg", jpeg(positional(QSize(300, 400))));
        m_backend.reply(kGetStars, stars({star(1, 0, R"([{"file":"p1.jpg"},{"file":"p2.jpg"}])")}));
        m_backend.reply(kGetStars, nothingMore());
        auto page = open();
        QTRY_COMPARE(page->model()->rowCount(), 1);
        const QModelIndex cell = page->model()->index(0, ProdStarModel::pictures);
        // The rectangle of the second of two thumbnails inside the pictures cell.
        const QRect second = page->picturesDelegate()->thumbRect(page->table()->visualRect(cell), 1, 2);
        QTest::mouseClick(page->table()->viewport(), Qt::LeftButton, {}, second.center());
        GalleryWidget *gallery = nullptr;
        QTRY_VERIFY((gallery = openGallery()));
        // The gallery holds both pictures and opens on the one clicked.
        QCOMPARE(gallery->count(), 2);
        QCOMPARE(gallery->currentIndex(), 1);
        // The click on a picture also selects its row.
        QCOMPARE(page->starController()->selectedId, 1);
        gallery->close();
    }

    // Deleting: no confirmation, the busy text, success, the list from page 1; refused: the toast
    // and the list as it was.
    void deleteReview()
    {
        // Records every delete confirmation asked, so the end can check that the button asked
        // none.
        RecordingQuestions questions;
        m_backend.reply(kGetStars, stars({star(1, 0, "[]"), star(2, 0, "[]")}));
        m_backend.reply(kGetStars, nothingMore());
        auto page = open();
        ProdStarController *c = page->starController();
        QTRY_COMPARE(page->model()->rowCount(), 2);
        // Counts loads before the refused delete, to prove it triggers no reload.
        const size_t loads = m_backend.requests(kGetStars).size();

        m_backend.reply(kDelStar, answer(5, "无权删除"));
        // Gets the second row's delete button rectangle from the cell delegate.
        const QRect button = page->cellDelegate()->buttonRect(page->model()->index(1, ProdStarModel::del));
        QVERIFY(!button.isEmpty());
        QTest::mouseClick(page->table()->viewport(), Qt::LeftButton, {}, button.center());
        // The toast for a refused delete carries the code and the message.
        QTRY_COMPARE(m_env->loading.lastText("toast"), QStringLiteral("获取数据失败:(5)无权删除"));
        QCOMPARE(m_backend.lastRequest<qshop::IDReq>(kDelStar).id(), 2);
        QCOMPARE(c->stars.size(), 2);
        // After the refusal the list and the load count stay as they were.
        QCOMPARE(m_backend.requests(kGetStars).size(), loads);
        QVERIFY(m_env->base.verifyInputFree());

        m_backend.clearScripts();
        // New scripts: the delete is accepted, then the reload returns one review and the end.
        m_backend.reply(kDelStar, answer(0));
        m_backend.reply(kGetStars, stars({star(1, 0, "[]")}));
        m_backend.reply(kGetStars, nothingMore());
        QTest::mouseClick(page->table()->viewport(), Qt::LeftButton, {}, button.center());
        // After a good delete the list is reloaded and shows only the remaining review.
        QTRY_COMPARE(c->stars.size(), 1);
        QCOMPARE(m_env->loading.texts("busy").last(), QStringLiteral("删除..."));
        QVERIFY(!m_env->loading.texts("success").isEmpty());
        QCOMPARE(m_backend.lastRequest<qshop::IDReq>(kDelStar).id(), 2);
        QCOMPARE(static_cast<const qshop::KeyPageReq &>(*m_backend.requests(kGetStars).front().request).page(), 1);
        QVERIFY(m_env->base.verifyInputFree());
        // The button asks nothing.
        QVERIFY(questions.deletesAsked.isEmpty());
    }

    void theDeleteKeyAsksFirst_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes deletes") << true;
        QTest::newRow("no keeps") << false;
    }
    // Delete on the selected review asks, and deletes it only on yes.
    void theDeleteKeyAsksFirst()
    {
        QFETCH(bool, yes);
        RecordingQuestions questions;
        // Queues the answer to the confirmation that the Delete key asks for.
        questions.deleteAnswers.push_back(yes);
        qshop::StarInfo other = star(2, 0, "[]");
        // A second author, so the question text can be told apart from the first row's.
        other.set_author("李阿姨");
        m_backend.reply(kGetStars, stars({star(1, 0, "[]"), other}));
        m_backend.reply(kGetStars, nothingMore());
        m_backend.reply(kDelStar, answer(0));
        auto page = open();
        QTRY_COMPARE(page->model()->rowCount(), 2);
        QTest::mouseClick(page->table()->viewport(), Qt::LeftButton, {},
                          cellCentre(page.get(), 1, ProdStarModel::body));
        QTRY_COMPARE(page->starController()->selectedId, 2);
        // Delete is sent to the table while the second row is selected.
        QTest::keyClick(page->table(), Qt::Key_Delete);
        // The question names the selected review's author.
        QTRY_COMPARE(questions.deletesAsked, QStringList{QStringLiteral("李阿姨的评论")});
        if (yes) {
            QTRY_COMPARE(m_backend.requests(kDelStar).size(), size_t(1));
            QCOMPARE(m_backend.lastRequest<qshop::IDReq>(kDelStar).id(), 2);
        } else {
            // Waits so that a delete request, had one been sent, would have arrived.
            QTest::qWait(100);
            QVERIFY(m_backend.requests(kDelStar).empty());
        }
        QVERIFY(m_env->base.verifyInputFree());
    }

    void darkTheme()
    {
        // Captures the dark theme with a selected row, then applies light again so later tests
        // keep the light theme.
        AppTheme::instance().apply(AppTheme::dark());
        m_backend.reply(kGetStars, stars({star(1, 4, R"([{"file":"a.jpg"}])"), star(2, 0, "[]")}));
        m_backend.reply(kGetStars, nothingMore());
        auto page = open();
        QTRY_COMPARE(page->model()->rowCount(), 2);
        page->starController()->onSelect(2);
        saveShot(page.get(), QStringLiteral("goods-star-dark"));
        AppTheme::instance().apply(AppTheme::light());
    }
};

QEL_TEST_MAIN(TestGoodsStar)
#include "tst_goods_star.moc"
