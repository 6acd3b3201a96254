// The symptom library's controller against the fake backend: loading with duplicate cards, choosing
// a body part, the topic and question operations, and saving a part's library.
#include "i18n/fixed_texts.h"
#include "pages/ai/ai_body_controller.h"
#include "support/card_fixtures.h"
#include "support/recording_dialogs.h"
#include "support/test_env.h"

#include <QtTest>

namespace {

// The card RPC paths the fake backend answers and records requests under.
const std::string kGetCards = "/quser.Card/GetCards";
const std::string kDelCard = "/quser.Card/DelCard";
const std::string kAddCard = "/quser.Card/AddCard";
const std::string kSetCard = "/quser.Card/SetCard";

// Holds two topics: a main line (tp 0) with two questions and a branch (tp 1) with none and an age
// filter. Loaded, it shows as "主线#1,分支#2" with the first topic and question selected, and an
// unchanged save must send it byte for byte.
const char *kTwoTopics = R"([{"id":"1","tp":0,"awes":[{"id":"1","tp":0,"title":"持续多久了","opts":[]},)"
                         R"({"id":"2","tp":1,"title":"体温","unit":"℃","opts":[]}],"filter":{}},)"
                         R"({"id":"2","tp":1,"awes":[],"filter":{"age":"18-"}}])";

// The card's title is a placeholder; saving is expected to replace it with the part's name from
// the body table.
quser::CardInfo card(qint64 id, qint64 btp, const std::string &body = "[]")
{
    return cardInfo(id, 1, btp, "部位", body);
}

// A reply with only a code and a message and no cards.
quser::GetCardsResp refused(qint64 code, const std::string &msg = {})
{
    quser::GetCardsResp r;
    r.set_code(code);
    r.set_msg(msg);
    return r;
}

// "主线#1,分支#2" for the topics; "1:选择题,0:文本题" (id:title) for the questions of the selected one.
QString topicsText(const AiBodyController &c)
{
    QStringList out;
    for (const TopicModel &t : c.topics)
        out << t.label();
    return out.join(',');
}

// Question ids are text, so each entry reads as id:title.
QString awesText(const QList<AweModel> &awes)
{
    QStringList out;
    for (const AweModel &a : awes)
        out << a.id + ':' + a.title;
    return out.join(',');
}

// Runs a script of operations: "t0" add a main-line topic, "t1" add a branch, "tu2"/"td2"/"tx2"/"ts2"
// move up, move down, delete, select topic 2; "a3" add a question of kind 3, "au1"/"ad1"/"ax1"/"as1"
// the same for questions.
void run(AiBodyController &c, const QString &script)
{
    // The name is everything but the last character, and n is that character as a number, so only
    // indexes 0..9 can be written. "td-" gives "-".toInt(), which is 0.
    for (const QString &op : script.split(' ', Qt::SkipEmptyParts)) {
        const QString name = op.left(op.size() - 1);
        const int n = op.right(1).toInt();
        if (name == "t")
            c.onAddTopic(n);
        else if (name == "tu")
            c.onUpTopic(n);
        else if (name == "td")
            c.onDownTopic(n);
        else if (name == "tx")
            c.onDelTopic(n);
        else if (name == "ts")
            c.onTapTopic(n);
        else if (name == "a")
            c.onAddAwe(n);
        else if (name == "au")
            c.onUpAwe(n);
        else if (name == "ad")
            c.onDownAwe(n);
        else if (name == "ax")
            c.onDelAwe(n);
        else if (name == "as")
            c.onTapAwe(n);
        else
            QFAIL(qPrintable("unknown operation " + op));
    }
}

// The last error the overlay showed, once its mark delay is over; empty when none comes.
QString shownError(const RecordingLoadingView &loading, bool expected = true)
{
    // When an error is expected, the helper waits up to five seconds for it and ignores a timeout,
    // leaving the caller's comparison to catch it. Otherwise it waits the mark delay plus 20 ms,
    // so a late error would already have been shown.
    if (expected)
        (void)QTest::qWaitFor([&] { return !loading.texts("error").isEmpty(); }, 5000);
    else
        QTest::qWait(Loading::timings().markDelayMs + 20);
    return loading.lastText("error");
}

} // namespace

class TestAiBodyController : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<FakeBackend> m_backend;
    std::unique_ptr<TestEnv> m_env;

private slots:
    void initTestCase() { m_backend = std::make_unique<FakeBackend>(); }
    void init()
    {
        m_backend->clearScripts();
        m_env = std::make_unique<TestEnv>(m_backend.get());
    }
    void cleanup() { m_env.reset(); }

    void loadingKeepsTheFirstCardOfEachPartAndDeletesTheOthers()
    {
        // Part 101 has cards 11, 13 and 15, and part 207 has cards 12 and 14. The first card per
        // part (11 and 12) is kept, and the rest are deleted in the order they arrived.
        m_backend->reply(kGetCards, cardsReply({card(11, 101), card(12, 207), card(13, 101), card(14, 207), card(15, 101)}));
        AiBodyController c;
        runTask(c.getData());
        // The load asks for one page of up to 100 cards with id 0 and tp 1.
        const auto req = m_backend->lastRequest<quser::KeyPageReq>(kGetCards);
        QCOMPARE(req.id(), 0);
        QCOMPARE(req.tp(), 1);
        QCOMPARE(req.page(), 1);
        QCOMPARE(req.pagesize(), 100);
        // cardMap is keyed by body-part code (btp), not by card id.
        QCOMPARE(c.cardMap.keys(), (QList<qint64>{101, 207}));
        QCOMPARE(c.cardMap.value(101).id(), 11);
        QCOMPARE(c.cardMap.value(207).id(), 12);
        QList<qint64> deleted;
        for (const auto &r : m_backend->requests(kDelCard))
            deleted << static_cast<const quser::IDReq &>(*r.request).id();
        QCOMPARE(deleted, (QList<qint64>{13, 14, 15}));
        QVERIFY(m_env->loading.texts("error").isEmpty());
    }

    void loadingFailures_data()
    {
        // Code 4 means no cards yet: nothing is shown and part 101 is dropped from the map. Code 3
        // and a transport failure show an error and keep the old map.
        QTest::addColumn<int>("code");     // -1: the call produced no answer
        QTest::addColumn<QString>("error"); // empty: none shown
        QTest::addColumn<bool>("kept");     // the library from before is still there
        QTest::newRow("no cards yet") << 4 << QString() << false;
        QTest::newRow("refused") << 3 << QStringLiteral("服务器开小差儿了:(3)没有权限") << true;
        QTest::newRow("no answer") << -1 << QStringLiteral("系统错误:") << true;
    }
    void loadingFailures()
    {
        QFETCH(int, code);
        QFETCH(QString, error);
        QFETCH(bool, kept);
        // The first load holds part 101. The part is chosen and given a topic so the reload can be
        // shown to leave both alone.
        m_backend->reply(kGetCards, cardsReply({card(11, 101)}));
        AiBodyController c;
        runTask(c.getData());
        c.onTapCode(101);
        c.onAddTopic(0);
        m_backend->clearScripts();
        if (code < 0)
            m_backend->fail(kGetCards, 14, "backend down");
        else
            m_backend->reply(kGetCards, refused(code, "没有权限"));
        runTask(c.getData());
        const QString shown = shownError(m_env->loading, !error.isEmpty());
        if (error.isEmpty())
            QVERIFY(shown.isEmpty());
        else
            QVERIFY2(shown.startsWith(error), qPrintable(shown));
        QCOMPARE(c.cardMap.contains(101), kept);
        // A reload leaves the chosen part and its edits alone.
        QCOMPARE(c.code, 101);
        QCOMPARE(topicsText(c), QStringLiteral("主线#1"));
        // The base view must report input free again once the failed load has finished.
        QVERIFY(m_env->base.verifyInputFree());
    }

    void choosingAPart_data()
    {
        QTest::addColumn<QString>("body"); // "-" : no card for the part
        QTest::addColumn<QString>("topics");
        QTest::addColumn<int>("topIndex");
        QTest::addColumn<int>("aweIndex");
        QTest::addColumn<QString>("error");
        // "-" scripts only a card for 102, so part 207 has no card. An empty body, "[]" and no
        // card all give no topics and no selection (-1).
        QTest::newRow("no card") << "-" << "" << -1 << -1 << "";
        QTest::newRow("empty body") << "" << "" << -1 << -1 << "";
        QTest::newRow("empty list") << "[]" << "" << -1 << -1 << "";
        QTest::newRow("topics") << kTwoTopics << "主线#1,分支#2" << 0 << 0 << "";
        // When the first topic has no questions, aweIndex stays -1; the selection does not move on
        // to the second topic's question.
        QTest::newRow("first topic without questions")
            << R"([{"id":"1","tp":1,"awes":[]},{"id":"2","tp":0,"awes":[{"id":"0","tp":2,"title":"x"}]}])"
            << "分支#1,主线#2" << 0 << -1 << "";
        // A body that cannot be read sets readError, and the same text is shown, including where
        // parsing stopped.
        QTest::newRow("not JSON") << "体检" << "" << -1 << -1 << "服务器开小差儿了:not valid JSON (at byte 1)";
        QTest::newRow("a question's kind as text")
            << R"([{"id":"1","tp":0,"awes":[{"id":"1","tp":"0"}]}])" << "" << -1 << -1
            << "服务器开小差儿了:$[0].awes[0].tp: expected an integer, found a text";
    }
    void choosingAPart()
    {
        QFETCH(QString, body);
        QFETCH(QString, topics);
        QFETCH(int, topIndex);
        QFETCH(int, aweIndex);
        QFETCH(QString, error);
        // The card is for 102 when body is "-"; otherwise it is for 207 with the given body.
        m_backend->reply(kGetCards, body == "-" ? cardsReply({card(11, 102)}) : cardsReply({card(11, 207, body.toStdString())}));
        AiBodyController c;
        runTask(c.getData());
        // Whatever was chosen before is replaced, once its edits are given up.
        c.onTapCode(102);
        c.onAddTopic(0);
        c.onAddAwe(0);
        RecordingQuestions questions;
        questions.unsavedAnswers.push_back(Questions::Unsaved::discard);
        c.onTapCode(207);
        QCOMPARE(questions.unsavedAsked, 1);
        QCOMPARE(c.code, 207);
        QCOMPARE(topicsText(c), topics);
        QCOMPARE(c.topIndex, topIndex);
        QCOMPARE(c.aweIndex, aweIndex);
        QCOMPARE(c.readError, error);
        QCOMPARE(shownError(m_env->loading, !error.isEmpty()), error);
        // awe() is non-null exactly when a question is selected.
        QCOMPARE(c.awe() != nullptr, aweIndex >= 0);
    }

    void topicOperations_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("topics");
        QTest::addColumn<int>("topIndex");
        // Each new topic is appended and selected, and is numbered by its 1-based position.
        QTest::newRow("first topic is #1") << "t0" << "主线#1" << 0;
        QTest::newRow("new topics are numbered and selected") << "t0 t1 t1" << "主线#1,分支#2,分支#3" << 2;
        QTest::newRow("first up changes nothing") << "t0 t1 tu0" << "主线#1,分支#2" << 1;
        QTest::newRow("last down changes nothing") << "t0 t1 td1" << "主线#1,分支#2" << 1;
        // "t0 t0 t1" gives main#1, main#2, branch#3 with 2 selected. Moving 2 up swaps it with 1
        // and renumbers both, but topIndex stays 2, so a move does not carry the selection.
        QTest::newRow("up renumbers both") << "t0 t0 t1 tu2" << "主线#1,分支#2,主线#3" << 2;
        QTest::newRow("down renumbers both") << "t1 t0 t0 td0" << "主线#1,分支#2,主线#3" << 2;
        // In each delete row, the selection lands one above the deleted position (0 when the first
        // is deleted), whichever topic was selected; it becomes -1 when none is left.
        QTest::newRow("delete selects the one above") << "t0 t1 t0 tx2" << "主线#1,分支#2" << 1;
        QTest::newRow("delete renumbers") << "t0 t1 t0 tx0" << "分支#1,主线#2" << 0;
        QTest::newRow("delete an unselected one") << "t0 t1 t0 ts0 tx2" << "主线#1,分支#2" << 1;
        QTest::newRow("delete the only one") << "t0 tx0" << "" << -1;
        // tx5 and tu5 are out of range, and "td-" is a down move on the last topic, so nothing
        // changes.
        QTest::newRow("out of range does nothing") << "t0 tx5 tu5 td-" << "主线#1" << 0;
    }
    void topicOperations()
    {
        QFETCH(QString, script);
        QFETCH(QString, topics);
        QFETCH(int, topIndex);
        m_backend->reply(kGetCards, cardsReply({}));
        AiBodyController c;
        // Part 301 has no card loaded, so editing starts from an empty library.
        c.onTapCode(301);
        QSignalSpy redraws(&c, &Controller::updated);
        run(c, script);
        QCOMPARE(topicsText(c), topics);
        QCOMPARE(c.topIndex, topIndex);
        QVERIFY(!redraws.isEmpty());
        // Every operation asks to redraw the "ai_body" region.
        QCOMPARE(redraws.last().first().toStringList(), QStringList{"ai_body"});
    }

    void deletingTheOnlyTopicLeavesNoQuestions()
    {
        AiBodyController c;
        c.onTapCode(301);
        run(c, "t0 a0 a1 tx0");
        QCOMPARE(c.topIndex, -1);
        QVERIFY(c.awes().isEmpty());
        QVERIFY(!c.awe());
        c.onAddAwe(0); // no topic to add to
        QVERIFY(c.awes().isEmpty());
    }

    void questionOperations_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("awes");
        QTest::addColumn<int>("aweIndex");
        // A new question's id is its 0-based position as text, titled by its kind; kind 7 gets the
        // generic title.
        QTest::newRow("added ids are 0-based positions, titled by kind")
            << "a0 a1 a2 a3" << "0:选择题,1:指标题,2:文本题,3:图片题" << 3;
        QTest::newRow("a kind without a name") << "a7" << "0:新问题" << 0;
        // A move renumbers only the two swapped questions to their 1-based positions. In "a0 a1 a2
        // au2", positions 1 and 2 become ids 2 and 3 while the first keeps 0; aweIndex stays 2.
        QTest::newRow("up sets 1-based ids") << "a0 a1 a2 au2" << "0:选择题,2:文本题,3:指标题" << 2;
        QTest::newRow("down sets 1-based ids") << "a0 a1 a2 ad0" << "1:指标题,2:选择题,2:文本题" << 2;
        QTest::newRow("first up changes nothing") << "a0 a1 au0" << "0:选择题,1:指标题" << 1;
        QTest::newRow("last down changes nothing") << "a0 a1 ad1" << "0:选择题,1:指标题" << 1;
        // After "a0 a1 au1", the ids are 1 and 2. The next add takes its 0-based position 2, so id
        // 2 appears twice.
        QTest::newRow("an add after a move repeats an id") << "a0 a1 au1 a2" << "1:指标题,2:选择题,2:文本题" << 2;
        // Unlike topics, deleting a question keeps the selected question where one remains.
        // Deleting index 0 while 2 is selected moves the selection to 1, and remaining ids are not
        // renumbered.
        QTest::newRow("deleting the selected one selects the one above") << "a0 a1 a2 ax2" << "0:选择题,1:指标题" << 1;
        QTest::newRow("deleting the selected first keeps the first")
            << "a0 a1 a2 as0 ax0" << "1:指标题,2:文本题" << 0;
        QTest::newRow("deleting one above keeps the selected question")
            << "a0 a1 a2 ax0" << "1:指标题,2:文本题" << 1;
        QTest::newRow("deleting one below keeps the selection") << "a0 a1 a2 as0 ax2" << "0:选择题,1:指标题" << 0;
        QTest::newRow("deleting the last question") << "a0 ax0" << "" << -1;
        QTest::newRow("out of range does nothing") << "a0 ax4 au3" << "0:选择题" << 0;
    }
    void questionOperations()
    {
        QFETCH(QString, script);
        QFETCH(QString, awes);
        QFETCH(int, aweIndex);
        AiBodyController c;
        // One topic is added before the script so the questions have somewhere to go.
        c.onTapCode(301);
        c.onAddTopic(0);
        run(c, script);
        QCOMPARE(awesText(c.awes()), awes);
        QCOMPARE(c.aweIndex, aweIndex);
    }

    void editedQuestionReplacesTheSelectedOne()
    {
        AiBodyController c;
        c.onTapCode(301);
        run(c, "t0 a0 a1 as0");
        // onSaveAwe replaces the question at aweIndex with the edited copy and leaves the others
        // untouched.
        AweModel edited = *c.awe();
        edited.title = QStringLiteral("疼痛程度");
        edited.opts = QList<AweOptx>{{QStringLiteral("0"), {}, QStringLiteral("轻微")}};
        c.onSaveAwe(edited);
        QCOMPARE(c.awes().at(0), edited);
        QCOMPARE(c.awes().at(1).title, QStringLiteral("指标题"));
        // Nothing is replaced while no question is selected.
        c.onTapAwe(9);
        c.onSaveAwe(AweModel());
        QCOMPARE(c.awes().at(0), edited);
    }

    void saveIsRefusedWithoutASelectedQuestion_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("code");
        // code -1 means no part is chosen. Every row expects nothing sent, the choose-first toast,
        // and input freed.
        QTest::newRow("no part") << "" << -1;
        QTest::newRow("a part without topics") << "" << 301;
        QTest::newRow("a topic without questions") << "t0" << 301;
        QTest::newRow("the only question deleted") << "t0 a0 ax0" << 301;
    }
    void saveIsRefusedWithoutASelectedQuestion()
    {
        QFETCH(QString, script);
        QFETCH(int, code);
        AiBodyController c;
        if (code > 0)
            c.onTapCode(code);
        run(c, script);
        runTask(c.onSave());
        QVERIFY(m_backend->requests(kAddCard).empty());
        QVERIFY(m_backend->requests(kSetCard).empty());
        QCOMPARE(m_env->loading.lastText("toast"), QStringLiteral("请先选择部位和问题"));
        QVERIFY(m_env->base.verifyInputFree());
    }

    void savingANewPartAddsItsCardThenUpdatesIt()
    {
        m_backend->reply(kGetCards, cardsReply({}));
        // The Data of the AddCard answer, "77", is taken as the new card's id and stored in
        // cardMap.
        m_backend->reply(kAddCard, baseReply(0, {}, "77"));
        AiBodyController c;
        runTask(c.getData());
        c.onTapCode(105);
        run(c, "t0 a0");
        runTask(c.onSave());
        // A new card goes out with id 0, owner 0, tp 1, the part code and the part's name as
        // title. The body is compact JSON with topic id "1" and question id "0".
        const auto added = m_backend->lastRequest<quser::CardInfo>(kAddCard);
        QCOMPARE(added.id(), 0);
        QCOMPARE(added.owner(), 0);
        QCOMPARE(added.tp(), 1);
        QCOMPARE(added.btp(), 105);
        QCOMPARE(QString::fromStdString(added.title()), QStringLiteral("男性生殖"));
        QCOMPARE(QString::fromStdString(added.body()),
                 QStringLiteral(R"([{"id":"1","tp":0,"awes":[{"id":"0","tp":0,"title":"选择题"}]}])"));
        QCOMPARE(c.cardMap.value(105).id(), 77);
        // The success notice appears asynchronously, hence the polling.
        QTRY_COMPARE(m_env->loading.texts("success").size(), 1);

        // The next save of the part updates that card.
        c.onAddAwe(2);
        runTask(c.onSave());
        QCOMPARE(m_backend->requests(kAddCard).size(), size_t(1));
        const auto set = m_backend->lastRequest<quser::CardInfo>(kSetCard);
        QCOMPARE(set.id(), 77);
        QCOMPARE(set.btp(), 105);
        QVERIFY(QString::fromStdString(set.body()).contains(QStringLiteral(R"({"id":"1","tp":2,"title":"文本题"})")));
        QCOMPARE(c.cardMap.value(105).body(), set.body());
    }

    void savingAStoredPartKeepsWhatTheScreenDoesNotEdit()
    {
        // meta, share and the old title are set on the stored card. An untouched save keeps meta,
        // share and body but replaces the title with bodyName(207).
        quser::CardInfo stored = card(31, 207, kTwoTopics);
        stored.set_meta("{\"v\":2}");
        stored.set_share(1);
        stored.set_title("旧标题");
        m_backend->reply(kGetCards, cardsReply({stored}));
        AiBodyController c;
        runTask(c.getData());
        c.onTapCode(207);
        runTask(c.onSave());
        const auto set = m_backend->lastRequest<quser::CardInfo>(kSetCard);
        QCOMPARE(set.id(), 31);
        QCOMPARE(QString::fromStdString(set.title()), QStringLiteral("左耳"));
        QCOMPARE(set.meta(), std::string("{\"v\":2}"));
        QCOMPARE(set.share(), 1);
        // An unchanged library is written back as it was read.
        QCOMPARE(set.body(), std::string(kTwoTopics));
    }

    void aPartOutsideTheTableIsSavedAsNotTiedToAPart()
    {
        m_backend->reply(kAddCard, baseReply(0, {}, "5"));
        AiBodyController c;
        // Code 999 is not in the body table, so the title falls back to the same name bodyName(0)
        // gives.
        c.onTapCode(999);
        run(c, "t0 a1");
        runTask(c.onSave());
        QCOMPARE(QString::fromStdString(m_backend->lastRequest<quser::CardInfo>(kAddCard).title()),
                 QStringLiteral("部位无关"));
    }

    void failedSavesKeepTheEdits_data()
    {
        QTest::addColumn<bool>("stored");
        // Each row edits with "t0 a3" and then fails to save. The edits stay, cardMap keeps what
        // was read, and no success is shown.
        QTest::addColumn<int>("code"); // -1: no answer; 0 with a Data that is no id
        QTest::addColumn<QString>("error");
        QTest::newRow("update refused") << true << 1 << "服务器开小差儿了:(1)卡片内容不是JSON数组";
        QTest::newRow("add refused") << false << 3 << "服务器开小差儿了:(3)卡片内容不是JSON数组";
        QTest::newRow("no answer") << true << -1 << "系统错误:";
        QTest::newRow("an add without an id") << false << 0 << "服务器开小差儿了:";
    }
    void failedSavesKeepTheEdits()
    {
        QFETCH(bool, stored);
        QFETCH(int, code);
        QFETCH(QString, error);
        m_backend->reply(kGetCards, stored ? cardsReply({card(31, 207, kTwoTopics)}) : cardsReply({}));
        const std::string path = stored ? kSetCard : kAddCard;
        if (code < 0)
            m_backend->fail(path, 14, "backend down");
        else
            m_backend->reply(path, baseReply(code, "卡片内容不是JSON数组", code == 0 ? "x" : ""));
        AiBodyController c;
        runTask(c.getData());
        c.onTapCode(207);
        run(c, "t0 a3");
        const QList<TopicModel> edited = c.topics;
        runTask(c.onSave());
        const QString shown = shownError(m_env->loading);
        QVERIFY2(shown.startsWith(error), qPrintable(shown));
        QCOMPARE(c.topics, edited);
        // A failed add must not put part 207 into cardMap.
        QCOMPARE(c.cardMap.contains(207), stored);
        if (stored)
            QCOMPARE(c.cardMap.value(207).body(), std::string(kTwoTopics));
        QVERIFY(m_env->loading.texts("success").isEmpty());
        QVERIFY(m_env->base.verifyInputFree());
    }

    void anUnreadableCardIsNeverSavedOver()
    {
        m_backend->reply(kGetCards, cardsReply({card(31, 207, "{broken")}));
        AiBodyController c;
        runTask(c.getData());
        c.onTapCode(207);
        QVERIFY(!c.readError.isEmpty());
        c.onAddTopic(0); // refused: the topics of the card are unknown
        c.onAddAwe(0);
        QVERIFY(c.topics.isEmpty());
        // aweIndex is forced past the no-question check to show that the unreadable card alone
        // stops the save, with readError shown again.
        c.aweIndex = 0;
        runTask(c.onSave());
        QVERIFY(m_backend->requests(kSetCard).empty());
        QVERIFY(m_backend->requests(kAddCard).empty());
        QCOMPARE(shownError(m_env->loading), c.readError);
        QCOMPARE(m_env->loading.texts("error").size(), 2); // on choosing the part, and on saving
        // Another part can be edited and saved as usual.
        c.onTapCode(208);
        QVERIFY(c.readError.isEmpty());
        c.onAddTopic(0);
        QCOMPARE(c.topics.size(), 1);
    }

    void closedWhileLoading()
    {
        // The reply holds two cards for part 101, so a live controller would delete one. It is
        // scripted with a third argument of 300, and the controller is destroyed after the request
        // is seen but before the task completes.
        m_backend->reply(kGetCards, cardsReply({card(1, 101), card(2, 101)}), 300);
        auto c = std::make_unique<AiBodyController>();
        auto task = c->getData();
        QVERIFY(m_backend->waitForRequests(kGetCards, 1));
        c.reset();
        // The task must still finish once its controller is gone, within ten seconds.
        QTRY_VERIFY_WITH_TIMEOUT(task.isReady(), 10000);
        // The answer came for a controller that is gone: nothing else was sent.
        QVERIFY(m_backend->requests(kDelCard).empty());
    }

    void bodyTable()
    {
        const auto &body = AiBodyController::body();
        // The table holds 76 names, and code 0 maps to the name used for cards not tied to a part.
        QCOMPARE(body.size(), 76);
        QCOMPARE(AiBodyController::bodyName(105), QStringLiteral("男性生殖"));
        QCOMPARE(AiBodyController::bodyName(358), QStringLiteral("右腋前"));
        QCOMPARE(AiBodyController::bodyName(300), QStringLiteral("上身"));
        QCOMPARE(AiBodyController::bodyName(0), QStringLiteral("部位无关"));
        // Every name has its English.
        for (const QString &name : body)
            QVERIFY2(!fixedTextEnglish(name).isEmpty(), qPrintable(name));
    }
};

QEL_TEST_GUILESS_MAIN(TestAiBodyController)
#include "tst_ai_body_controller.moc"
