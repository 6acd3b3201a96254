// The application screens offscreen over the fake backend: the list's tabs, table, search, refresh
// and load-more; the export dialog with its date picker; the detail's buttons by status and
// organisation, its columns, and the reject and ship dialogs closing when they should.
#include "components/actlog_widget.h"
#include "components/awe_show_list.h"
#include "components/hd_card_widget.h"
#include "components/hd_user_widget.h"
#include "controllers/refresh_controller.h"
#include "controls/button_widget.h"
#include "controls/check_widget.h"
#include "controls/date_picker_dialog.h"
#include "controls/date_range_widget.h"
#include "controls/form_dialog.h"
#include "controls/input_widget.h"
#include "controls/tab_buttons_widget.h"
#include "controls/text_widget.h"
#include "controls/title_text_widget.h"
#include "i18n/translation.h"
#include "models/pb_variant.h"
#include "pages/requ/requ_export_dialog.h"
#include "pages/requ/requ_index_page.h"
#include "pages/requ/requ_info_page.h"
#include "pages/requ/requ_list_model.h"
#include "pages/requ/requ_nav_page.h"
#include "support/recording_dialogs.h"
#include "support/requ_pages.h"
#include "support/screenshot.h"
#include "support/test_env.h"
#include "ui/app_theme.h"
#include "ui/loading_overlay.h"
#include "ui/router.h"
#include "utils/text_quote.h"

#include "quser.pb.h"

#include <QAbstractItemModelTester>
#include <QCalendarWidget>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableView>
#include <QtTest>

namespace {

// The four call paths the fake backend is scripted on. Each test names a path both when it scripts
// a reply and when it reads back the requests sent there, so a path spelled differently here would
// neither be answered nor counted.
const std::string kByShop = "/qcart.Requ/GetRequByShop";
const std::string kAct = "/qcart.Requ/ActRequ";
const std::string kLog = "/qcart.Oxdo/GetActLog";
const std::string kCards = "/quser.Card/GetCards";

// The beneficiary's questionnaire as the due field carries it: a user block and a lib of three
// answers, one each of tp 0, 1 and 2, the second holding a number and a unit rather than text.
const char *const kDue =
    R"({"user":{"uid":9,"acct":"13900000001","nick":"阿明","ship":"父亲","gender":1,"birth":-315648000,)"
    R"("name":"王明","idtp":0,"idno":"310101196001010011","addr":"上海市黄浦区南京东路1号"},)"
    R"("lib":[{"id":"1","tp":0,"title":"是否患有慢性病","data":"是"},)"
    R"({"id":"2","tp":1,"title":"收缩压","data":150,"unit":"mmHg"},)"
    R"({"id":"3","tp":2,"title":"目前服用的药物","data":"每日服用降压药一次, 控制尚可。"}]})";

// Builds the application the detail tests open from sampleRequ(0), with id 77 and the given status
// and act. Its address and due are JSON the page can read, so the address splits into lines and
// three answers show. A test changes fields after this, as detail(30) does with exp 1 and a
// plain-text addr.
qcart::RequInfo detail(qint64 stat, qint64 act = 1)
{
    qcart::RequInfo r = sampleRequ(0);
    r.set_id(77);
    r.set_stat(stat);
    r.set_act(act);
    r.set_exp(0);
    r.set_gid(3);
    r.set_tags("慢病,用药,援助");
    r.set_intro("为高血压、糖尿病患者提供三个月常用药");
    r.set_addr(R"({"user":"王明","mobile":"13900000001","city":"上海市 黄浦区","road":"南京东路1号"})");
    r.set_due(kDue);
    return r;
}

// Scripts the two calls the detail page makes as it opens: the action log with three steps and the
// beneficiary's three cards. The detail tests that expect cards or a log call this before
// openDetail; the one without cards leaves it out.
void scriptDetail(FakeBackend &backend)
{
    qcart::GetActLogResp log;
    // Appends one log step whose createat is a fixed base time plus the given hours in seconds, so
    // steps at 0, 3 and 30 hours keep the log in order.
    const auto step = [&](qint64 prev, qint64 next, const char *actor, const char *action, const char *info,
                          const char *shop, int hours) {
        qcart::ActInfo *a = log.add_data();
        a->set_prev(prev);
        a->set_next(next);
        a->set_actor(actor);
        a->set_action(action);
        a->set_info(info);
        a->set_shop(shop);
        a->set_createat(QDateTime(QDate(2024, 6, 1), QTime(10, 0)).toSecsSinceEpoch() + hours * 3600);
    };
    step(0, 1, "申请人0", "提交申请", "", "", 0);
    step(1, 2, "审核员小周", "审核", "通过", "Qel健康服务平台", 3);
    // The only step with a file name in info; detailColumns expects this third entry alone to show
    // a picture, its row reading as a handwritten signature.
    step(20, 30, "申请人0", "在线签收", "sign-77.jpg", "", 30);
    backend.reply(kLog, log);
    quser::GetCardsResp cards;
    // Three cards with ids 100, 101 and 102, btp and share equal to their index and distinct
    // titles; clicking the second must route with id 101.
    for (int i = 0; i < 3; ++i) {
        quser::CardInfo *c = cards.add_data();
        c->set_id(100 + i);
        c->set_btp(i);
        c->set_share(i);
        c->set_title(i == 0 ? "年度体检报告" : i == 1 ? "血压自测记录" : "社区随访单");
        c->set_author("阿明");
        c->set_createat(QDateTime(QDate(2024, 5, 1 + i), QTime(8, 15)).toSecsSinceEpoch());
    }
    backend.reply(kCards, cards);
}

} // namespace

// Each test runs against a fresh TestEnv over one FakeBackend whose scripts are wiped after the
// test, so replies never carry from one test to the next.
class TestRequPages : public QObject {
    Q_OBJECT
private:
    // Outlives every TestEnv, which is handed its address in init; cleanup resets the env before
    // it clears the scripts.
    FakeBackend m_backend;
    // Made in init and destroyed in cleanup, so navigation records, toasts and the session start
    // empty in each test.
    std::unique_ptr<TestEnv> m_env;

    // In the data rows, sid 0 signs in as the platform and 7 as a merchant; the buttons shown
    // depend on which.
    void signIn(qint64 sid) { signInStaff(*m_env, sid); }

    // The list page at 1500 by 800 and shown, so the table has real geometry for visualRect,
    // clicks and scrolling; the test owns it and it is destroyed at the test's end.
    std::unique_ptr<RequIndexPage> openList()
    {
        auto page = std::make_unique<RequIndexPage>();
        page->resize(1500, 800);
        page->show();
        return page;
    }

    // Passes the application under the "requ" key, the same key the list puts in its navigation
    // args when a row is opened.
    std::unique_ptr<RequInfoPage> openDetail(const qcart::RequInfo &r)
    {
        auto page = std::make_unique<RequInfoPage>(QVariantMap{{QStringLiteral("requ"), QVariant::fromValue(r)}});
        page->resize(1500, 900);
        page->show();
        return page;
    }

private slots:
    // The light theme for the whole run; cleanup applies it again because detailColumns switches
    // to dark.
    void initTestCase() { AppTheme::instance().apply(AppTheme::light()); }
    void init() { m_env = std::make_unique<TestEnv>(&m_backend); }
    void cleanup()
    {
        AppTheme::instance().apply(AppTheme::light());
        m_env.reset();
        m_backend.clearScripts();
    }

    // The first page alone leaves tab 0 short of the view, so the second page must arrive unasked;
    // then the counts, column widths and cell texts are checked, and clicks and Enter on rows are
    // checked.
    void listShowsTabsAndRows()
    {
        // 150 applications served page by page; tabs 0 and 3 count 15 each and tab 5 shows no
        // count.
        m_backend.handle(kByShop, requPages(150));
        auto page = openList();
        RequListModel *model = page->model();
        // Checks the model's consistency on every insert while the pages arrive, failing through
        // QtTest.
        QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Tab 0 holds 10 of the first page, too few to reach the end of the table: the next page
        // comes by itself, then the footer tells there is no more.
        QTRY_COMPARE(model->rowCount(), 15);
        QTRY_COMPARE(page->findChild<QLabel *>(QStringLiteral("refreshFooter"))->text(),
                     QStringLiteral("没有更多数据了"));
        QCOMPARE(page->tabs()->label(0), QStringLiteral("前置待审(15)"));
        QCOMPARE(page->tabs()->label(3), QStringLiteral("待发货(15)"));
        QCOMPARE(page->tabs()->label(5), QStringLiteral("已完成"));
        QHeaderView *header = page->table()->horizontalHeader();
        QCOMPARE(header->height(), 40);
        // The nine column widths in pixels, compared one by one against the header's sections.
        const int widths[] = {90, 200, 180, 160, 300, 40, 200, 60, 90};
        for (int c = 0; c < 9; ++c)
            QCOMPARE(header->sectionSize(c), widths[c]);
        QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("单号"));
        // Row 0 is sampleRequ(0) as the model formats it, its time in yyyy-MM-dd HH:mm:ss form and
        // its status as text.
        const QModelIndex first = model->index(0, 0);
        QCOMPARE(first.data().toString(), QStringLiteral("前置审批"));
        QCOMPARE(model->index(0, 2).data().toString(), QStringLiteral("2024-06-01 09:30:00"));
        QCOMPARE(model->index(0, 5).data().toString(), QStringLiteral("1"));
        QCOMPARE(model->index(0, 7).data().toString(), QStringLiteral("快递"));
        QCOMPARE(model->index(0, 8).data().toString(), QStringLiteral("待商家审核"));
        saveShot(page.get(), "requ-list");

        // Switching to tab 7 needs no wait: all 150 loaded rows are in the model at once, with
        // sampleRequ(0) first.
        QTest::mouseClick(page->tabs()->button(7), Qt::LeftButton);
        QCOMPARE(page->indexController()->tabIndex, 7);
        QCOMPARE(page->tabs()->selected(), 7);
        QCOMPARE(model->rowCount(), 150);
        QCOMPARE(model->index(0, 1).data().toString(), QString::fromStdString(sampleRequ(0).sn()));

        // A click or Enter on a row opens the application.
        QTest::mouseClick(page->table()->viewport(), Qt::LeftButton, {},
                          page->table()->visualRect(model->index(2, 3)).center());
        // The click lands on row 2, column 3, and the move to /info carries that row's
        // application, matched by its sn.
        QCOMPARE(m_env->navigation.lastRoute(), QStringLiteral("/info"));
        QCOMPARE(m_env->navigation.moves.last().args.value("requ").value<qcart::RequInfo>().sn(), sampleRequ(2).sn());
        // Enter on the current row makes the second move, carrying row 5.
        page->table()->setCurrentIndex(model->index(5, 0));
        page->table()->setFocus();
        QTest::keyClick(page->table(), Qt::Key_Return);
        QCOMPARE(m_env->navigation.moves.size(), 2);
        QCOMPARE(m_env->navigation.moves.last().args.value("requ").value<qcart::RequInfo>().sn(), sampleRequ(5).sn());
    }

    // A table that fills the view asks for the next page when its end comes into view.
    void loadMoreAtTheEnd()
    {
        // 250 applications, first page of 100 rows; with the flag set, tab 0 fills the view and no
        // second page is asked for by itself.
        m_backend.handle(kByShop, requPages(250, true));
        auto page = openList();
        RequListModel *model = page->model();
        QTRY_COMPARE(model->rowCount(), 100);
        // Gives a load the page might start by itself time to be sent, so the count of one proves
        // none was.
        QTest::qWait(100);
        QCOMPARE(m_backend.requests(kByShop).size(), size_t(1));
        // Each scroll to the bottom brings one more page: 100, then 200, then 250 rows.
        for (int rows : {200, 250}) {
            page->table()->scrollToBottom();
            QTRY_VERIFY(model->rowCount() >= rows);
        }
        page->table()->scrollToBottom();
        QTRY_COMPARE(page->findChild<QLabel *>(QStringLiteral("refreshFooter"))->text(),
                     QStringLiteral("没有更多数据了"));
        QCOMPARE(model->rowCount(), 250);
        // Page 3 brought 50 of 100 and ended the list: page 4 is never asked for.
        QCOMPARE(m_backend.requests(kByShop).size(), size_t(3));
        // page() points at the next page to ask for: after pages 1 to 3 it is 4.
        QCOMPARE(page->indexController()->page(), 4);
    }

    // Scrolling to the end is the user asking: "无申请单" past the last page is said to him.
    void theEndReachedByScrollingSpeaks()
    {
        m_backend.handle(kByShop, requPages(100, true)); // tab 0 holds the whole full page
        auto page = openList();
        QTRY_COMPARE(page->model()->rowCount(), 100);
        QTest::qWait(100);
        QCOMPARE(m_backend.requests(kByShop).size(), size_t(1));
        // Driving the scrollbar's own action to its end reaches the bottom; the second request
        // brings nothing and the toast is shown once.
        page->table()->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
        QTRY_COMPARE(m_backend.requests(kByShop).size(), size_t(2));
        QTRY_COMPARE(m_env->loading.texts(QStringLiteral("toast")), QStringList{QStringLiteral("无申请单")});
        QTRY_COMPARE(page->findChild<QLabel *>(QStringLiteral("refreshFooter"))->text(),
                     QStringLiteral("没有更多数据了"));
        // The end stays the end.
        page->table()->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
        page->table()->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
        QTest::qWait(100);
        QCOMPARE(m_backend.requests(kByShop).size(), size_t(2));
    }

    void emptyList()
    {
        // With no rows the page's stacked body shows the empty widget, a toast says so, and the
        // first four tabs end in a count of zero.
        m_backend.handle(kByShop, requPages(0));
        auto page = openList();
        QTRY_VERIFY(m_env->loading.has(QStringLiteral("toast"), QStringLiteral("无申请单")));
        auto *body = page->findChild<QStackedWidget *>();
        QVERIFY(body);
        QCOMPARE(body->currentWidget()->objectName(), QStringLiteral("requEmpty"));
        QCOMPARE(page->findChild<TextWidget *>(QStringLiteral("requEmpty"))->text(), QStringLiteral("无数据"));
        for (int tab = 0; tab < 4; ++tab)
            QVERIFY(page->tabs()->label(tab).endsWith(QStringLiteral("(0)")));
        saveShot(page.get(), "requ-list-empty");
    }

    void searchRefreshAndF5()
    {
        // Thirty rows with the flag set, so no second page is fetched by itself and each later
        // request comes from a search or a refresh.
        m_backend.handle(kByShop, requPages(30, true));
        auto page = openList();
        QTRY_COMPARE(m_backend.requests(kByShop).size(), size_t(1));
        QLineEdit *edit = page->searchBox()->lineEdit();
        QTest::keyClicks(edit, QStringLiteral("R2024"));
        QTest::qWait(100);
        QCOMPARE(m_backend.requests(kByShop).size(), size_t(1)); // typing alone sends nothing
        // Enter sends the search as page 1 with the keyword; once that page loads, the controller
        // points at page 2.
        QTest::keyClick(edit, Qt::Key_Return);
        QTRY_COMPARE(m_backend.requests(kByShop).size(), size_t(2));
        QCOMPARE(m_backend.lastRequest<qcart::KeyPageReq>(kByShop).keyword(), std::string("R2024"));
        QTRY_COMPARE(page->indexController()->page(), 2);

        // The clear button empties the box and reloads with an empty keyword.
        QTest::mouseClick(page->findChild<ButtonWidget *>(QStringLiteral("requSearchClear")), Qt::LeftButton);
        QTRY_COMPARE(m_backend.requests(kByShop).size(), size_t(3));
        QVERIFY(m_backend.lastRequest<qcart::KeyPageReq>(kByShop).keyword().empty());
        QCOMPARE(edit->text(), QString());

        // Each refresh waits first for the refresh header to go idle, so it starts on a page that
        // is not refreshing.
        QTRY_VERIFY(page->indexController()->refreshCtrl()->header() == RefreshController::Header::idle);
        QTest::mouseClick(page->findChild<QWidget *>(QStringLiteral("requRefresh")), Qt::LeftButton);
        QTRY_COMPARE(m_backend.requests(kByShop).size(), size_t(4));
        QTRY_VERIFY(page->indexController()->refreshCtrl()->header() == RefreshController::Header::idle);
        page->table()->setFocus();
        // F5 on the table reloads from page 1, the same as the refresh button.
        QTest::keyClick(page->table(), Qt::Key_F5);
        QTRY_COMPARE(m_backend.requests(kByShop).size(), size_t(5));
        QCOMPARE(m_backend.lastRequest<qcart::KeyPageReq>(kByShop).page(), 1);

        // Scrolling up past the top pulls to refresh.
        RefreshController *state = page->indexController()->refreshCtrl();
        QTRY_VERIFY(state->header() == RefreshController::Header::idle &&
                    state->footer() != RefreshController::Footer::loading);
        const size_t before = m_backend.requests(kByShop).size();
        QCOMPARE(page->table()->verticalScrollBar()->value(), 0);
        QWidget *viewport = page->table()->viewport();
        const QPointF at(viewport->rect().center());
        // One notch of the wheel upward at the table's centre while the bar is at 0; the page asks
        // for page 1 again.
        QWheelEvent up(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &up);
        QTRY_COMPARE(m_backend.requests(kByShop).size(), before + 1);
        QCOMPARE(m_backend.lastRequest<qcart::KeyPageReq>(kByShop).page(), 1);
    }

    void exportDialog()
    {
        // The export dialog's switches and date picker, the save prompt, and the choices kept for
        // the next opening.
        m_backend.handle(kByShop, requPages(30));
        // Records the file dialogs asked for by kind and suggested name, so the save step is
        // counted without a real dialog.
        RecordingFileDialogs dialogs;
        auto page = openList();
        QTest::mouseClick(page->findChild<QWidget *>(QStringLiteral("requExport")), Qt::LeftButton);
        auto *dialog = page->window()->findChild<RequExportDialog *>();
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isVisible());
        QCOMPARE(dialog->titleText()->text(), QStringLiteral("导出条件"));
        QCOMPARE(dialog->content()->size(), QSize(400, 160));
        RequIndexController *c = page->indexController();
        // The range shows the controller's begin and end as yyyy-MM-dd.
        QCOMPARE(dialog->range()->endText(), c->end.date().toString("yyyy-MM-dd"));
        QCOMPARE(dialog->range()->beginText(), c->begin.date().toString("yyyy-MM-dd"));
        saveShot(dialog, "requ-export-dialog");

        // Unchecking a box writes straight to the controller: withKey, then withStat, turn false
        // at once.
        QTest::mouseClick(dialog->keyCheck(), Qt::LeftButton);
        QVERIFY(!c->withKey);
        QVERIFY(!dialog->keyCheck()->value());
        QTest::mouseClick(dialog->statCheck(), Qt::LeftButton);
        QVERIFY(!c->withStat);

        // The picker sets the day at midnight; closing it without a day changes nothing.
        const QDateTime endBefore = c->end;
        QTest::mouseClick(dialog->range()->endButton(), Qt::LeftButton);
        auto *picker = page->window()->findChild<DatePickerDialog *>();
        QVERIFY(picker);
        QTRY_VERIFY(picker->isVisible());
        // The picker opens on the end date already chosen.
        QCOMPARE(picker->selectedDate(), endBefore.date());
        // The day shown as chosen is that day, whatever week the locale starts with.
        auto *days = picker->calendar()->findChild<QTableView *>();
        QVERIFY(days);
        const QModelIndexList chosen = days->selectionModel()->selectedIndexes();
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.first().data().toInt(), endBefore.date().day());
        saveShot(picker, "requ-date-picker");
        // A day chosen and then rejected leaves end as it was, and the picker is gone from the
        // window.
        picker->calendar()->setSelectedDate(QDate(2024, 3, 31));
        picker->reject();
        QTRY_VERIFY(!page->window()->findChild<DatePickerDialog *>());
        QCOMPARE(c->end, endBefore);
        // The second opening with OK sets end to the chosen day at 00:00 and the range shows it.
        QTest::mouseClick(dialog->range()->endButton(), Qt::LeftButton);
        picker = page->window()->findChild<DatePickerDialog *>();
        QVERIFY(picker);
        picker->calendar()->setSelectedDate(QDate(2024, 3, 31));
        QTest::mouseClick(picker->findChild<QWidget *>(QStringLiteral("datePickerOk")), Qt::LeftButton);
        QCOMPARE(c->end, QDateTime(QDate(2024, 3, 31), QTime(0, 0)));
        QCOMPARE(dialog->range()->endText(), QStringLiteral("2024-03-31"));

        // "确定" closes the dialog and asks where to save; the choices stay for the next time.
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
        QTRY_COMPARE(dialogs.count(QStringLiteral("save")), 1);
        QTRY_VERIFY(!page->window()->findChild<RequExportDialog *>());
        // The suggested file name ends with the end date in parentheses and the xlsx extension.
        QVERIFY(dialogs.calls.last().suggestedName.endsWith(QStringLiteral("-(2024-03-31).xlsx")));
        // Opening again shows both boxes still unchecked; Escape closes it without a second save
        // prompt.
        page->openExport();
        dialog = page->window()->findChild<RequExportDialog *>();
        QVERIFY(!dialog->keyCheck()->value());
        QVERIFY(!dialog->statCheck()->value());
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTRY_VERIFY(!page->window()->findChild<RequExportDialog *>());
        QCOMPARE(dialogs.count(QStringLiteral("save")), 1);
    }

    // Each row gives the signed-in sid, the status and the buttons expected visible, in the fixed
    // order approve, reject, ship, archive; every row opens with act 3.
    void detailButtons_data()
    {
        QTest::addColumn<qint64>("sid");
        QTest::addColumn<qint64>("stat");
        QTest::addColumn<QStringList>("buttons");
        // Status 1 is acted on by the platform and status 2 by the merchant; each sees nothing at
        // the other's step.
        QTest::newRow("1 for the platform") << 0LL << 1LL << QStringList{"requApprove", "requReject"};
        QTest::newRow("1 for merchant 7") << 7LL << 1LL << QStringList{};
        QTest::newRow("2 for merchant 7") << 7LL << 2LL << QStringList{"requApprove", "requReject"};
        QTest::newRow("2 for the platform") << 0LL << 2LL << QStringList{};
        QTest::newRow("10") << 7LL << 10LL << QStringList{"requShip"};
        QTest::newRow("20") << 0LL << 20LL << QStringList{};
        QTest::newRow("30") << 0LL << 30LL << QStringList{"requArchive"};
        QTest::newRow("0") << 7LL << 0LL << QStringList{"requArchive"};
    }
    // Opens the detail for one data row and compares the buttons found visible with those the row
    // expects.
    void detailButtons()
    {
        QFETCH(qint64, sid);
        QFETCH(qint64, stat);
        QFETCH(QStringList, buttons);
        signIn(sid);
        scriptDetail(m_backend);
        auto page = openDetail(detail(stat, 3));
        QStringList shown;
        // A button that is missing or hidden counts as absent; names are gathered in this order,
        // so the expected lists keep it too.
        for (const char *name : {"requApprove", "requReject", "requShip", "requArchive"})
            if (auto *b = page->findChild<QWidget *>(QString::fromLatin1(name)); b && b->isVisible())
                shown << QString::fromLatin1(name);
        QCOMPARE(shown, buttons);
    }

    void detailColumns()
    {
        // The platform opens an application of act 2 at status 1, with the scripted log and cards.
        signIn(0);
        scriptDetail(m_backend);
        auto page = openDetail(detail(1, 2));
        // Waits for the three scripted cards, after which the three log steps are there too.
        QTRY_COMPARE(page->findChildren<HDCardWidget *>().size(), 3);
        QCOMPARE(page->findChildren<ActlogWidget *>().size(), 3);
        QVERIFY(page->findChild<QWidget *>(QStringLiteral("dueColumn"))->isVisible());
        QVERIFY(page->findChild<QWidget *>(QStringLiteral("cardColumn"))->isVisible());
        QCOMPARE(page->findChild<QWidget *>(QStringLiteral("requColumn"))->width(), 500);
        // Act 2 reads as the flow where the platform reviews before the merchant.
        QCOMPARE(page->findChild<TitleTextWidget *>(QStringLiteral("requFlow"))->value()->text(),
                 QStringLiteral("后置审批 [先平台审, 后商户审]"));
        // The JSON address becomes two lines: user and mobile, then city and road.
        QCOMPARE(page->findChild<TextWidget *>(QStringLiteral("requAddr"))->text(),
                 QStringLiteral("王明 13900000001\n上海市 黄浦区 南京东路1号"));
        const QList<ActlogWidget *> log = page->findChildren<ActlogWidget *>();
        // Only the third log step, whose info names a file, shows a picture.
        QVERIFY(!log.at(0)->picture());
        QVERIFY(log.at(2)->picture());
        QCOMPARE(log.at(2)->row(2)->value()->text(), QStringLiteral(" 申请人0 在线签收 手写签名"));
        QVERIFY(page->findChild<HDUserWidget *>());
        saveShot(page.get(), "requ-detail");

        // A card opens its page in the section.
        QTest::mouseClick(page->findChildren<HDCardWidget *>().at(1), Qt::LeftButton);
        QCOMPARE(m_env->navigation.lastRoute(), QStringLiteral("/card"));
        QCOMPARE(m_env->navigation.moves.last().args.value("id").toLongLong(), 101);

        // The dark theme, with the events processed so the page has repainted before the shot;
        // cleanup puts light back.
        AppTheme::instance().apply(AppTheme::dark());
        QCoreApplication::processEvents();
        saveShot(page.get(), "requ-detail-dark");
    }

    // A questionnaire of thousands of questions: every one a row of the answers' model, the last
    // reached by scrolling within the column, which fills the page's height; the address that
    // cannot be read, however long, is quoted.
    void detailOfALargeQuestionnaire()
    {
        signIn(0);
        scriptDetail(m_backend);
        // Builds a lib of 3000 answers of tp 0, "问题i" answered "是", which the model shows as "问题i:
        // 是".
        std::string lib = "[";
        for (int i = 0; i < 3000; ++i)
            lib += std::string(i ? "," : "") + "{\"id\":\"" + std::to_string(i) + "\",\"tp\":0,\"title\":\"问题" +
                   std::to_string(i) + "\",\"data\":\"是\"}";
        lib += "]";
        qcart::RequInfo r = detail(1, 2);
        // The due user here has only uid and nick.
        r.set_due(R"({"user":{"uid":9,"nick":"阿明"},"lib":)" + lib + "}");
        // The address's user is a number and its road 200000 characters long; the page shows the
        // raw text quoted, compared below with TextQuote::quote of the same string.
        const std::string addr = "{\"user\":5,\"road\":\"" + std::string(200000, 'x') + "\"}";
        r.set_addr(addr);
        auto page = openDetail(r);
        QTRY_VERIFY(page->answers());
        AweShowList *list = page->answers();
        QAbstractItemModelTester tester(list->answers(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(list->answers()->rowCount(), 3000);
        const QModelIndex last = list->answers()->index(2999);
        QCOMPARE(last.data().toString(), QStringLiteral("问题2999: 是"));
        // Laying out 3000 rows may take long, so the last row's rect gets up to 20 seconds to
        // become valid.
        QTRY_VERIFY_WITH_TIMEOUT(list->visualRect(last).isValid(), 20000);
        list->scrollTo(last);
        QTRY_VERIFY(list->viewport()->rect().contains(list->visualRect(last)));
        // The column is as high as the page, the list takes what the beneficiary leaves, and the
        // last answer is on screen.
        QWidget *column = page->findChild<QWidget *>(QStringLiteral("dueColumn"));
        // The column's rect in page coordinates must lie inside the page and reach within 30
        // pixels of its bottom.
        const QRect inPage(column->mapTo(page.get(), QPoint(0, 0)), column->size());
        QVERIFY(page->rect().contains(inPage));
        QVERIFY(inPage.bottom() >= page->height() - 30);
        QVERIFY(list->height() > column->height() / 2);
        // The last answer's rect, mapped from the list's viewport to the page, must be wholly
        // inside the page.
        const QRect lastInPage(list->viewport()->mapTo(page.get(), list->visualRect(last).topLeft()),
                               list->visualRect(last).size());
        QVERIFY(page->rect().contains(lastInPage));
        auto *raw = page->findChild<TextWidget *>(QStringLiteral("requAddrText"));
        QCOMPARE(raw->text(), TextQuote::quote(QString::fromStdString(addr)));
        saveShot(page.get(), "requ-detail-large");
    }

    void detailWithoutBeneficiaryCards()
    {
        // No log or cards are scripted; the due user has only a nick and lib is empty.
        signIn(0);
        qcart::RequInfo r = detail(30);
        r.set_due(R"({"user":{"nick":"阿明"},"lib":[]})");
        r.set_exp(1);
        // With exp 1 the plain-text address is shown exactly as given.
        r.set_addr("到店自提: 门店一楼");
        auto page = openDetail(r);
        QTRY_VERIFY(page->findChild<HDUserWidget *>());
        QVERIFY(page->findChild<QWidget *>(QStringLiteral("dueColumn"))->isVisible());
        QVERIFY(!page->findChild<QWidget *>(QStringLiteral("cardColumn"))->isVisible());
        QCOMPARE(page->findChild<TextWidget *>(QStringLiteral("requAddrText"))->text(),
                 QStringLiteral("到店自提: 门店一楼"));
        // The card column stays hidden and no card request is sent at all.
        QVERIFY(m_backend.requests(kCards).empty());
    }

    // At status 1 the reason goes out trimmed and the dialog closes at once; at status 2 it goes as
    // typed and the dialog waits for the answer. The text stays for the next opening.
    void rejectDialog_data()
    {
        // Each row gives the sid, the status, whether the dialog waits for the answer, and the
        // reason expected in the request's info.
        QTest::addColumn<qint64>("sid");
        QTest::addColumn<qint64>("stat");
        QTest::addColumn<bool>("waits");
        QTest::addColumn<QString>("sent");
        QTest::newRow("status 1") << 0LL << 1LL << false << QStringLiteral("材料不全");
        QTest::newRow("status 2") << 7LL << 2LL << true << QStringLiteral(" 材料不全 ");
    }
    // The reject dialog sends the reason, is refused, shows the refusal, and keeps the typed text
    // for the next opening.
    void rejectDialog()
    {
        QFETCH(qint64, sid);
        QFETCH(qint64, stat);
        QFETCH(bool, waits);
        QFETCH(QString, sent);
        signIn(sid);
        scriptDetail(m_backend);
        // The act call is refused with code 6; the toast must show it as the code in parentheses
        // before the message.
        qcart::BaseResp refused;
        refused.set_code(6);
        refused.set_msg("申请单状态已变更");
        m_backend.reply(kAct, refused, 400);
        auto page = openDetail(detail(stat, 3));
        QTest::mouseClick(page->findChild<QWidget *>(QStringLiteral("requReject")), Qt::LeftButton);
        QPointer<FormDialog> dialog = page->openDialog();
        QVERIFY(dialog);
        // The reason dialog's title and placeholder, before a reason with a space at each end is
        // typed.
        QTRY_VERIFY(dialog->isVisible());
        QCOMPARE(dialog->titleText()->text(), QStringLiteral("拒绝原因"));
        auto *edit = dialog->findChild<QPlainTextEdit *>();
        QVERIFY(edit);
        QCOMPARE(edit->placeholderText(), QStringLiteral("拒绝具体内容"));
        edit->insertPlainText(QStringLiteral(" 材料不全 "));
        saveShot(dialog, "requ-reject-dialog");
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
        // When it waits, the dialog is still open with OK disabled at the click, then closes once
        // the answer comes.
        if (waits) {
            QVERIFY(dialog);
            QVERIFY(dialog->waiting());
            QVERIFY(!dialog->okButton()->isEnabled());
            QTRY_VERIFY(!dialog);
        } else {
            // Otherwise it closes at once, before any toast; the refusal's toast comes later.
            QTRY_VERIFY(!dialog);
            QVERIFY(m_env->loading.texts(QStringLiteral("toast")).isEmpty()); // the answer is yet to come
        }
        QTRY_COMPARE(m_env->loading.lastText(QStringLiteral("toast")),
                     QStringLiteral("操作数据失败:(6)申请单状态已变更"));
        // Status 1 sends the reason trimmed, status 2 with its spaces.
        QCOMPARE(QString::fromStdString(m_backend.lastRequest<qcart::ActInfo>(kAct).info()), sent);
        // The page stays, and so does the text.
        QVERIFY(m_env->navigation.moves.isEmpty());
        QTest::mouseClick(page->findChild<QWidget *>(QStringLiteral("requReject")), Qt::LeftButton);
        QVERIFY(page->openDialog());
        QCOMPARE(page->openDialog()->findChild<QPlainTextEdit *>()->toPlainText(), QStringLiteral(" 材料不全 "));
        QTest::keyClick(page->openDialog(), Qt::Key_Escape);
        QTRY_VERIFY(!page->openDialog());
    }

    // Merchant 7 ships an application at status 10; the act succeeds.
    void shipDialog()
    {
        signIn(7);
        scriptDetail(m_backend);
        m_backend.reply(kAct, qcart::BaseResp(), 300);
        auto page = openDetail(detail(10));
        QTest::mouseClick(page->findChild<QWidget *>(QStringLiteral("requShip")), Qt::LeftButton);
        QPointer<FormDialog> dialog = page->openDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->titleText()->text(), QStringLiteral("快递信息"));
        auto *edit = dialog->findChild<QPlainTextEdit *>();
        QCOMPARE(edit->placeholderText(), QStringLiteral("快递公司及单号，如：顺丰239384893"));
        edit->insertPlainText(QStringLiteral("顺丰SF1234567890"));
        // Ctrl+Return in the text sends the form as OK does, and the dialog waits until the answer
        // closes it.
        QTest::keyClick(edit, Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(dialog);
        QVERIFY(dialog->waiting());
        QTRY_VERIFY(!dialog);
        const auto act = m_backend.lastRequest<qcart::ActInfo>(kAct);
        // Shipping moves the status to 20 and sends the courier text as info.
        QCOMPARE(act.next(), 20);
        QCOMPARE(act.info(), std::string("顺丰SF1234567890"));
        QCOMPARE(m_env->loading.lastText(QStringLiteral("toast")), QStringLiteral("发货 顺丰SF1234567890 操作成功"));
        // After success, offAll replaces every page with /list.
        QCOMPARE(m_env->navigation.moves.last().op, QStringLiteral("offAll"));
        QCOMPARE(m_env->navigation.moves.last().route, QStringLiteral("/list"));
    }

    // An approval's message stays the one shown while the fresh list that follows fills its tab:
    // the list's loads that nobody asked for say nothing, not even "无申请单" past the last page.
    void aStepsMessageOutlastsItsFreshList()
    {
        // One full page of 100 rows, then no more; the section has a Router as the current
        // Navigation for this test.
        signIn(0);
        m_backend.handle(kByShop, requPages(100)); // one full page; Code 5 after it
        scriptDetail(m_backend);
        // Made current so the section's navigator really routes, and put back after the section is
        // gone.
        Router router;
        Navigation *previous = Navigation::current();
        Navigation::setCurrent(&router);
        {
            // Scoped so the section and its pages are destroyed before the previous Navigation is
            // restored.
            RequNavPage section;
            section.resize(1500, 900);
            section.show();
            StackNavigator *nav = section.navigator();
            auto *list = qobject_cast<RequIndexPage *>(nav->currentPage());
            QVERIFY(list);
            // Tab 0 holds 10 of the 100: it fills itself with page 2, which has none.
            QTRY_COMPARE(m_backend.requests(kByShop).size(), size_t(2));
            QTRY_COMPARE(list->indexController()->refreshCtrl()->footer(), RefreshController::Footer::noMore);
            QVERIFY(m_env->loading.texts(QStringLiteral("toast")).isEmpty());

            // "待平台审": an application of flow 2 at status 1, which the platform approves.
            QTest::mouseClick(list->tabs()->button(1), Qt::LeftButton);
            QTest::mouseClick(list->table()->viewport(), Qt::LeftButton, {},
                              list->table()->visualRect(list->model()->index(0, 3)).center());
            QTRY_COMPARE(nav->currentRoute(), QStringLiteral("/info"));
            auto *detailPage = qobject_cast<RequInfoPage *>(nav->currentPage());
            QVERIFY(detailPage);
            QTRY_VERIFY(detailPage->findChild<QWidget *>(QStringLiteral("requApprove"))->isVisible());
            QTest::mouseClick(detailPage->findChild<QWidget *>(QStringLiteral("requApprove")), Qt::LeftButton);
            // Approval sends one act whose next is 2.
            QTRY_COMPARE(m_backend.requests(kAct).size(), size_t(1));
            QCOMPARE(m_backend.lastRequest<qcart::ActInfo>(kAct).next(), 2);

            // The fresh list in place of the section's pages loads page 1 and fills tab 0 with page 2.
            QTRY_COMPARE(nav->routes(), QStringList{QStringLiteral("/list")});
            QTRY_COMPARE(m_backend.requests(kByShop).size(), size_t(4));
            auto *fresh = qobject_cast<RequIndexPage *>(nav->currentPage());
            QVERIFY(fresh);
            QTRY_COMPARE(fresh->indexController()->refreshCtrl()->footer(), RefreshController::Footer::noMore);
            // A short wait so that any toast from the fresh list's loads would arrive; only the
            // approval's toast is there.
            QTest::qWait(100);
            QCOMPARE(m_env->loading.texts(QStringLiteral("toast")), QStringList{QStringLiteral("审核 通过 操作成功")});
            QCOMPARE(m_env->loading.lastText(QStringLiteral("toast")), QStringLiteral("审核 通过 操作成功"));
        }
        Navigation::setCurrent(previous);
    }

    // Esc on the busy overlay runs the cancel action of the operation that offers one.
    void escCancelsOnTheOverlay()
    {
        // A plain window with the overlay over it; no page is involved.
        QWidget window;
        window.resize(600, 400);
        LoadingOverlay overlay(&window);
        window.show();
        bool cancelled = false;
        {
            // Escape while the busy operation offers no cancel does nothing.
            Loading::Busy busy = Loading::busy(QStringLiteral("12.5%"));
            QTest::keyClick(&window, Qt::Key_Escape);
            QVERIFY(!cancelled); // nothing to cancel yet
            // Once a cancel is set, Escape runs it, and the operation is no longer cancellable.
            busy.setCancel([&] { cancelled = true; });
            QVERIFY(Loading::cancellable());
            saveShot(&window, "requ-export-progress");
            QTest::keyClick(&window, Qt::Key_Escape);
            QVERIFY(cancelled);
            QVERIFY(!Loading::cancellable());
        }
        QVERIFY(!Loading::cancellable());
        QTRY_VERIFY(!Loading::inputBlocked());
    }

    void stepWithoutTheRight()
    {
        // Merchant 7 with an ACL that grants requAct but not requExp.
        signIn(7);
        m_env->session->setAcl(QStringLiteral("0:0:0:1:0:0:1:0:0:0:0:0:0:0:0:0")); // requAct, not requExp
        scriptDetail(m_backend);
        auto page = openDetail(detail(10));
        QTest::mouseClick(page->findChild<QWidget *>(QStringLiteral("requShip")), Qt::LeftButton);
        // Shipping opens no dialog; the toast shows the translated err_acl text.
        QVERIFY(!page->openDialog());
        QCOMPARE(m_env->loading.lastText(QStringLiteral("toast")), trText(QStringLiteral("err_acl")));
    }
};

// Runs the slots in order: initTestCase once, then init and cleanup around each test and each data
// row.
QEL_TEST_MAIN(TestRequPages)
#include "tst_requ_pages.moc"
