// The health-card page against the fake backend: a card with answers, a refused load, a body that
// cannot be read, a transport failure, a page closed mid-call, and its route arguments.
#include "components/awe_show_list.h"
#include "controls/text_widget.h"
#include "controls/title_text_widget.h"
#include "pages/user/user_card_page.h"
#include "support/screenshot.h"
#include "support/test_env.h"
#include "ui/app_theme.h"
#include "utils/time_util.h"

#include <QAbstractButton>
#include <QAbstractItemModelTester>
#include <QDir>
#include <QPointer>
#include <QtTest>

namespace {

// Route of the card call; every scripted reply, request lookup and failure in these tests is keyed
// by it.
const std::string kGetCard = "/quser.Card/GetCard";

// Finds a header row by object name; a missing row yields a marker text, so a row that was never
// built cannot pass the comparisons against an empty value that the refused-load tests make.
QString rowValue(QWidget *page, const QString &name)
{
    auto *row = page->findChild<TitleTextWidget *>(name);
    return row ? row->value()->text() : QStringLiteral("<no row>");
}

// Collects each row's display text from the answer list's model, in row order, so tests compare
// what the list would draw without reading the view itself.
QStringList answers(UserCardPage *page)
{
    QStringList out;
    const AweShowModel *model = page->answers()->answers();
    for (int i = 0; i < model->rowCount(); ++i)
        out << model->index(i).data().toString();
    return out;
}

// Builds a successful reply (code 0) for card 57 of kind 1 with a fixed title, author and creation
// time; only the body varies, and tests change other fields on the returned copy afterwards.
quser::GetCardResp cardResponse(const std::string &body)
{
    quser::GetCardResp resp;
    resp.set_code(0);
    quser::CardInfo *card = resp.mutable_data();
    card->set_id(57);
    card->set_btp(1);
    card->set_title("复诊记录");
    card->set_author("王医生");
    // The stamp is taken from local time, so the page's local-time display shows the same clock
    // figures in any time zone.
    card->set_createat(QDateTime(QDate(2024, 5, 1), QTime(15, 5, 9), Qt::LocalTime).toSecsSinceEpoch());
    card->set_body(body);
    return resp;
}

} // namespace

// Every test builds its own TestEnv over the shared fake backend and opens a fresh page; the
// backend's scripted replies are wiped after each test.
class TestCardPage : public QObject {
    Q_OBJECT
private:
    FakeBackend m_backend;

    // Opens the page on screen and waits for the overlay's outcome.
    std::unique_ptr<UserCardPage> open(TestEnv &env, const QVariantMap &args, const QString &outcome)
    {
        // The second argument is the navigator id; backArrow expects its back move to carry this
        // 8.
        auto page = std::make_unique<UserCardPage>(args, 8);
        page->resize(600, 500);
        page->show();
        // QTRY_VERIFY returns from the enclosing function on failure, which only compiles in a
        // function returning void, hence the lambda called at once; it waits up to ten seconds
        // until the overlay has recorded at least one text of the wanted kind.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(!env.loading.texts(outcome).isEmpty(), 10000); }();
        return page;
    }

private slots:
    void initTestCase() { AppTheme::instance().apply(AppTheme::light()); }
    // Runs after every test function and after each data row, so no reply scripted by one test
    // answers another test's request.
    void cleanup() { m_backend.clearScripts(); }

    void showsAnsweredQuestions()
    {
        TestEnv env(&m_backend);
        m_backend.reply(kGetCard, cardResponse(R"([{"id":"1","tp":1,"title":"空腹血糖","data":5.6,"unit":"mmol/L"},)"
                                               R"({"id":"2","tp":0,"title":"吸烟","data":"否","opts":[]},)"
                                               R"({"id":"3","tp":2,"title":"不适症状"},)"
                                               R"({"id":"4","tp":2,"title":"病史","data":"高血压五年，规律服药。"},)"
                                               R"({"id":"5","tp":1,"title":"心率","data":72}])"));
        auto page = open(env, {{"id", qint64(57)}}, "success");
        // The request sent carries the id given in the route arguments.
        QCOMPARE(m_backend.lastRequest<quser::IDReq>(kGetCard).id(), 57);
        // The busy state is the overlay's first event, shown before the reply arrives.
        QCOMPARE(env.loading.events.first().kind, QStringLiteral("busy"));
        QVERIFY(env.loading.texts("error").isEmpty());

        // The heading is a fixed label, not the card's own title from the reply.
        QCOMPARE(page->findChild<TextWidget *>("card_title")->text(), QStringLiteral("健康卡"));
        // Kind 1 is named as a follow-up form, the same name the card summary widget gives kind 1.
        QCOMPARE(rowValue(page.get(), "card_type"), QStringLiteral("随访单"));
        QCOMPARE(rowValue(page.get(), "card_author"), QStringLiteral("王医生"));
        // The creation time is shown as year-month-day and hours:minutes:seconds in local time.
        QCOMPARE(rowValue(page.get(), "card_time"), QStringLiteral("2024-05-01 15:05:09"));
        // The unanswered question is left out; the others keep their order.
        QCOMPARE(answers(page.get()),
                 (QStringList{"空腹血糖: 5.6 mmol/L", "吸烟: 否", "病史: 高血压五年，规律服药。", "心率: 72 "}));
        saveShot(page.get(), "card-page");
    }

    // A card of thousands of answers: each is a row of the list's model, the last one is reached by
    // scrolling, and a picture answer shows its pictures whole under its title.
    void largeCardIsListedWhole()
    {
        TestEnv env(&m_backend);
        std::string body = "[";
        for (int i = 0; i < 4000; ++i) {
            if (i > 0)
                body += ",";
            if (i % 500 == 7)
                body += R"({"id":"p","tp":3,"title":"舌苔","data":[{"file":"a.jpg"},{"file":"b.jpg"},{"file":"c.jpg"},{"file":"d.jpg"}]})";
            else if (i % 10 == 9)
                body += R"({"id":"u","tp":2,"title":"未答"})";
            else
                body += "{\"id\":\"" + std::to_string(i) + "\",\"tp\":1,\"title\":\"血糖\",\"data\":" +
                        std::to_string(i) + ",\"unit\":\"mmol/L\"}";
        }
        body += "]";
        m_backend.reply(kGetCard, cardResponse(body));
        // Of 4000 entries, one every 500 from index 7 is a picture answer (eight of them) and
        // every tenth from index 9 is unanswered (400, never overlapping the pictures, whose
        // indexes end in 7); dropping the 400 leaves 3600 rows.
        auto page = open(env, {{"id", 57}}, "success");
        AweShowList *list = page->answers();
        // The tester checks the model's consistency through every later change and reports
        // breaches as test failures; it is attached before the row count settles, so it also
        // watches rows added while loading.
        QAbstractItemModelTester tester(list->answers(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QTRY_COMPARE(list->answers()->rowCount(), 3600);
        // Entry 3999 is unanswered, so the last row is entry 3998, with its index as the value.
        const QModelIndex last = list->answers()->index(3599);
        QCOMPARE(last.data().toString(), QStringLiteral("血糖: 3998 mmol/L"));
        // A valid visual rect means the view has laid out rows down to the last one, which can
        // take long for thousands of rows.
        QTRY_VERIFY_WITH_TIMEOUT(list->visualRect(last).isValid(), 20000);
        list->scrollTo(last);
        QTRY_VERIFY(list->viewport()->rect().contains(list->visualRect(last)));

        // The first picture answer: its four pictures in two rows, all inside its row.
        const QModelIndex pictures = list->answers()->index(7);
        QCOMPARE(pictures.data().toString(), QStringLiteral("舌苔"));
        list->scrollTo(pictures, QAbstractItemView::PositionAtTop);
        // Waits until the row is in view before its geometry is read.
        QTRY_VERIFY(list->viewport()->rect().intersects(list->visualRect(pictures)));
        const QRect row = list->visualRect(pictures);
        for (int i = 0; i < 4; ++i) {
            // Each picture has the list's fixed picture height and lies wholly inside the row's
            // rectangle, so the row is tall enough to hold them.
            QCOMPARE(list->pictureRect(7, i).height(), AweShowList::kPictureHeight);
            QVERIFY(row.contains(list->pictureRect(7, i)));
        }
        // The fourth picture starts below the end of the first, so the four wrap onto a second
        // line.
        QVERIFY(list->pictureRect(7, 3).top() > list->pictureRect(7, 0).bottom());
        saveShot(page.get(), "card-page-large");
    }

    void emptyBodyShowsTheHeaderOnly()
    {
        TestEnv env(&m_backend);
        // An empty body and a kind with no name still count as a successful load.
        quser::GetCardResp resp = cardResponse("");
        resp.mutable_data()->set_btp(9);
        m_backend.reply(kGetCard, resp);
        auto page = open(env, {{"id", 3}}, "success");
        // Only the three header rows (kind, author, time) are built.
        QCOMPARE(page->findChildren<TitleTextWidget *>().size(), 3);
        QVERIFY(answers(page.get()).isEmpty());
        // A kind outside the table has no name here.
        QCOMPARE(rowValue(page.get(), "card_type"), QString());
        // The empty body is not parsed into an empty list; the parsed list stays unset.
        QVERIFY(!page->cardController()->lib.list.has_value());
    }

    void refusedLoad()
    {
        TestEnv env(&m_backend);
        quser::GetCardResp denied;
        // A non-zero code with a message makes the load refused.
        denied.set_code(4);
        denied.set_msg("没有这张卡");
        m_backend.reply(kGetCard, denied);
        auto page = open(env, {{"id", 8}}, "error");
        // The error text is the fixed prefix, then the code in brackets, then the server's
        // message.
        QCOMPARE(env.loading.lastText("error"), QStringLiteral("服务器开小差儿了:(4)没有这张卡"));
        QVERIFY(env.loading.texts("success").isEmpty());
        // The rows exist but stay empty, since rowValue would give its marker for a missing row.
        QCOMPARE(rowValue(page.get(), "card_type"), QString());
        QCOMPARE(rowValue(page.get(), "card_author"), QString());
        QCOMPARE(rowValue(page.get(), "card_time"), QString());
        QVERIFY(answers(page.get()).isEmpty());
    }

    void unreadableBody_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        // Each error is the fixed prefix followed by the parser's message, which for a nested
        // fault names its place as a path from the root.
        QTest::newRow("not JSON") << QByteArray("体检结果") << "服务器开小差儿了:not valid JSON (at byte 1)";
        QTest::newRow("object, not a list")
            << QByteArray(R"({"id":"1"})") << "服务器开小差儿了:$: expected an array, found an object";
        // The first element is valid, but one bad element rejects the whole list.
        QTest::newRow("a number where text belongs")
            << QByteArray(R"([{"id":"1","title":"血糖","data":5},{"id":2,"data":"x"}])")
            << "服务器开小差儿了:$[1].id: expected a text, found an integer";
    }
    void unreadableBody()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        TestEnv env(&m_backend);
        m_backend.reply(kGetCard, cardResponse(body.toStdString()));
        // A body that cannot be read ends the load as an error even though the reply's code is 0.
        auto page = open(env, {{"id", 57}}, "error");
        QCOMPARE(env.loading.lastText("error"), error);
        QVERIFY(env.loading.texts("success").isEmpty());
        // The card itself is still shown, without half of its questions.
        QCOMPARE(rowValue(page.get(), "card_author"), QStringLiteral("王医生"));
        QVERIFY(answers(page.get()).isEmpty());
        // The list stays unset rather than half filled.
        QVERIFY(!page->cardController()->lib.list.has_value());
    }

    void transportFailure()
    {
        TestEnv env(&m_backend);
        // A transport failure with a status number and message instead of a reply; the shown error
        // keeps the prefix and includes the message.
        m_backend.fail(kGetCard, 14, "backend down");
        auto page = open(env, {{"id", 57}}, "error");
        // QVERIFY2 prints the actual text when the check fails.
        QVERIFY2(env.loading.lastText("error").startsWith(QStringLiteral("服务器开小差儿了:")),
                 qPrintable(env.loading.lastText("error")));
        QVERIFY(env.loading.lastText("error").contains(QStringLiteral("backend down")));
        QCOMPARE(rowValue(page.get(), "card_type"), QString());
    }

    void closedWhileLoading()
    {
        TestEnv env(&m_backend);
        // The reply is held back for 300 ms, long enough to close the page before it arrives.
        m_backend.reply(kGetCard, cardResponse("[]"), 300);
        // Built directly rather than through open(), which would wait for an outcome this test
        // expects never to come.
        auto page = std::make_unique<UserCardPage>(QVariantMap{{"id", 57}}, 7);
        page->show();
        // The page is closed only once the request is known to be out, so the reply really targets
        // a destroyed page.
        QTRY_COMPARE(m_backend.requests(kGetCard).size(), size_t(1));
        page.reset();
        // The answer arrives for a page that is gone: nothing is shown, nothing breaks.
        QTest::qWait(500);
        // The 500 ms wait outlasts the 300 ms delay; the overlay has recorded neither outcome.
        QVERIFY(env.loading.texts("success").isEmpty());
        QVERIFY(env.loading.texts("error").isEmpty());
    }

    void backArrow()
    {
        TestEnv env(&m_backend);
        auto page = open(env, {{"id", 1}}, "success");
        auto *back = page->findChild<QAbstractButton *>("card_back");
        QVERIFY(back);
        QTest::mouseClick(back, Qt::LeftButton);
        // One click makes exactly one move, a back move to the navigator id 8 passed by open().
        QCOMPARE(env.navigation.moves.size(), 1);
        QCOMPARE(env.navigation.moves.first().op, QStringLiteral("back"));
        QCOMPARE(env.navigation.moves.first().id, 8);
        // Without a navigator there is no back arrow.
        UserCardPage alone({});
        QVERIFY(!alone.findChild<QAbstractButton *>("card_back"));
    }

    void routeArguments_data()
    {
        QTest::addColumn<QVariantMap>("args");
        QTest::addColumn<qint64>("id");
        // 9007199254740993 is 2^53 + 1, which a double cannot hold exactly, so this row fails if
        // the id is ever read through a floating-point value.
        QTest::newRow("64-bit integer") << QVariantMap{{"id", qint64(9007199254740993)}} << qint64(9007199254740993);
        QTest::newRow("int") << QVariantMap{{"id", 57}} << qint64(57);
        // Text holding a decimal number is parsed; text that is not a number gives 0, like a
        // missing key.
        QTest::newRow("decimal text") << QVariantMap{{"id", "57"}} << qint64(57);
        QTest::newRow("missing") << QVariantMap{} << qint64(0);
        QTest::newRow("not a number") << QVariantMap{{"id", "卡"}} << qint64(0);
        QTest::newRow("other keys ignored") << QVariantMap{{"requ", 3}, {"id", 4}} << qint64(4);
    }
    void routeArguments()
    {
        QFETCH(QVariantMap, args);
        QFETCH(qint64, id);
        // The static parser and the constructor agree on the id for every row, and the navigator
        // id is kept as passed.
        QCOMPARE(UserCardController::idFromArgs(args), id);
        UserCardController controller(args, 7);
        QCOMPARE(controller.id, id);
        QCOMPARE(controller.navigatorId(), 7);
    }
};

// The test class is declared in this source file, so its meta-object code comes from the .moc file
// included right after.
QEL_TEST_MAIN(TestCardPage)
#include "tst_card_page.moc"
