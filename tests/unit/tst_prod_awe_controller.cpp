// The questionnaire tab's controller on its own: adding, inserting, moving and deleting branches and
// questions with their renumbering and the selection after each, new questions by kind, and the
// question editor's and filter editor's results.
#include "i18n/fixed_texts.h"
#include "i18n/translation.h"
#include "pages/goods/prod_awe_controller.h"
#include "support/test_env.h"

#include <QtTest>

namespace {

// A questionnaire written as "1:1=A,2=B | 2:" (topic id, then its questions as id=title); "-" has no
// topic list. A question titled "问题题目" reads as "new" + its kind.
QString describe(const TopicsModel &q)
{
    // A questionnaire without a topic list prints "-". An engaged but empty list would print an
    // empty string instead, a state operations() rejects separately.
    if (!q.topics)
        return QStringLiteral("-");
    QStringList topics;
    for (const TopicModel &t : *q.topics) {
        QStringList awes;
        for (const AweModel &a : t.awes) {
            // The controller's default title is swapped for "new" plus the kind, so each row shows
            // which kind every added question got: addQuest:2 shows as new2 wherever it lands.
            const QString title = a.title == QStringLiteral("问题题目") ? QStringLiteral("new%1").arg(a.tp) : a.title;
            awes << a.id + QStringLiteral("=") + title;
        }
        // A branch without an id prints "?", which can never equal the renumbered ids the expected
        // strings use.
        topics << t.id.value_or(QStringLiteral("?")) + QStringLiteral(":") + awes.join(QLatin1Char(','));
    }
    return topics.join(QStringLiteral(" | "));
}

// Reverses describe() for the start column, and operations() checks the round trip before anything
// runs, so a mistyped start fails early. Parsed questions are all text questions with an engaged,
// empty option list. Titles are taken as written, so "new2" in a start string would be an ordinary
// title.
TopicsModel parse(const QString &text)
{
    TopicsModel q;
    if (text == QStringLiteral("-"))
        return q;
    q.topics = QList<TopicModel>();
    for (const QString &part : text.split(QStringLiteral(" | "))) {
        TopicModel t;
        // The id is the text before the first colon. For "2:" the rest is empty, and the split
        // below with SkipEmptyParts yields no questions, giving a branch without questions.
        t.id = part.section(QLatin1Char(':'), 0, 0);
        // Each parsed branch carries a default filter, which editorResults relies on when it
        // compares an untouched branch's filter to FilterModel().
        t.filter = FilterModel();
        const QString awes = part.section(QLatin1Char(':'), 1);
        for (const QString &a : awes.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            AweModel awe;
            awe.id = a.section(QLatin1Char('='), 0, 0);
            awe.tp = kAweText;
            awe.title = a.section(QLatin1Char('='), 1);
            awe.opts = QList<AweOptx>();
            t.awes.append(awe);
        }
        q.topics->append(t);
    }
    return q;
}

// Runs "addTopic addQuest:2 tapTopic:1 ..." on the controller.
void run(ProdAweController &c, const QString &ops)
{
    // Operations are separated by spaces and their argument goes through toInt. A missing
    // argument, as in addTopic, becomes 0, and negatives such as downTopic:-1 come through as -1.
    for (const QString &op : ops.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString name = op.section(QLatin1Char(':'), 0, 0);
        const int arg = op.section(QLatin1Char(':'), 1).toInt();
        // addQuest's argument is a question kind, not a position; where the question goes is
        // decided by the controller's current indexes.
        if (name == QStringLiteral("addTopic"))
            c.onAddTopic();
        else if (name == QStringLiteral("addQuest"))
            c.onAddQuest(arg);
        else if (name == QStringLiteral("tapTopic"))
            c.onTopicTap(arg);
        else if (name == QStringLiteral("tapQuest"))
            c.onQuestTap(arg);
        else if (name == QStringLiteral("upTopic"))
            c.onUpTopic(arg);
        else if (name == QStringLiteral("downTopic"))
            c.onDownTopic(arg);
        else if (name == QStringLiteral("upQuest"))
            c.onUpQuest(arg);
        else if (name == QStringLiteral("downQuest"))
            c.onDownQuest(arg);
        else if (name == QStringLiteral("delTopic"))
            c.onTopicDel(arg);
        else if (name == QStringLiteral("delQuest"))
            c.onDelQuest(arg);
        else
            QFAIL(qPrintable(QStringLiteral("unknown operation ") + op));
    }
}

} // namespace

// Drives ProdAweController directly: each test sets its questionnaire and indexes and calls its
// handlers, with no page around it.
class TestProdAweController : public QObject {
    Q_OBJECT
private slots:
    // start and after use describe()'s notation. topic and quest are the indexes set before the
    // operations; topicAfter and questAfter are the ones expected after them.
    void operations_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("topic");
        QTest::addColumn<int>("quest");
        QTest::addColumn<QString>("ops");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("topicAfter");
        QTest::addColumn<int>("questAfter");
        QTest::addColumn<QString>("current"); // the current question's title, "" when none

        // Adding.
        QTest::newRow("choice question into nothing makes branch 1")
            << "-" << 0 << 0 << "addQuest:0" << "1:1=new0" << 0 << 0 << "问题题目";
        QTest::newRow("first branch") << "-" << 0 << 0 << "addTopic" << "1:" << 0 << 0 << "";
        QTest::newRow("branch appended and selected")
            << "1:1=A | 2:" << 0 << 0 << "addTopic" << "1:1=A | 2: | 3:" << 2 << 0 << "";
        // The new question takes the selected position and pushes the rest down, then the last
        // question is selected. With B selected at 1, new2 lands at 1, the ids become 1 to 4 and
        // the selection moves to 3, which holds C.
        QTest::newRow("question inserted before the selected one, last selected")
            << "1:1=A,2=B,3=C" << 0 << 1 << "addQuest:2" << "1:1=A,2=new2,3=B,4=C" << 0 << 3 << "C";
        QTest::newRow("question before the first")
            << "1:1=A,2=B" << 0 << 0 << "addQuest:1" << "1:1=new1,2=A,3=B" << 0 << 2 << "B";
        QTest::newRow("question into a branch without questions")
            << "1:1=A | 2:" << 1 << 0 << "addQuest:3" << "1:1=A | 2:1=new3" << 1 << 0 << "问题题目";
        // Selection 5 lies past the two questions, so the new one is appended as 3 and, being
        // last, is selected.
        QTest::newRow("question appended while the selection lies outside")
            << "1:1=A,2=B" << 0 << 5 << "addQuest:2" << "1:1=A,2=B,3=new2" << 0 << 2 << "问题题目";
        // addTopic makes 1:, addQuest:0 appends new0, and addQuest:1 goes before it at index 0.
        // Then addTopic adds 2: and selects it, and addQuest:3 fills it. Tapping back to branch 0
        // and question 0 and adding kind 2 puts new2 first, and the last of the three, new0 at
        // index 2, ends up selected.
        QTest::newRow("a whole questionnaire from nothing")
            << "-" << 0 << 0 << "addTopic addQuest:0 addQuest:1 addTopic addQuest:3 tapTopic:0 tapQuest:0 addQuest:2"
            << "1:1=new2,2=new1,3=new0 | 2:1=new3" << 0 << 2 << "问题题目";

        // Selecting.
        QTest::newRow("tapping a branch selects its first question")
            << "1:1=A,2=B | 2:1=C" << 0 << 1 << "tapTopic:1" << "1:1=A,2=B | 2:1=C" << 1 << 0 << "C";
        QTest::newRow("tapping a question") << "1:1=A,2=B" << 0 << 0 << "tapQuest:1" << "1:1=A,2=B" << 0 << 1 << "B";

        // Moving.
        QTest::newRow("first branch up changes nothing")
            << "1:1=A | 2:1=B" << 0 << 0 << "upTopic:0" << "1:1=A | 2:1=B" << 0 << 0 << "A";
        QTest::newRow("last branch down changes nothing")
            << "1:1=A | 2:1=B" << 1 << 0 << "downTopic:1" << "1:1=A | 2:1=B" << 1 << 0 << "B";
        // The indexes stay where they were while the records move, so the selection now points at
        // B, which moved into first place.
        QTest::newRow("branch down swaps and renumbers, the selection stays")
            << "1:1=A | 2:1=B | 3:1=C" << 0 << 0 << "downTopic:0" << "1:1=B | 2:1=A | 3:1=C" << 0 << 0 << "B";
        QTest::newRow("branch up") << "1:1=A | 2:1=B | 3:1=C" << 2 << 0 << "upTopic:2" << "1:1=A | 2:1=C | 3:1=B" << 2
                                   << 0 << "B";
        // Question index 2 stays, but the branch now first has only one question, so no current
        // question remains.
        QTest::newRow("moving branches can leave the question outside")
            << "1:1=A,2=B,3=C | 2:1=D" << 0 << 2 << "downTopic:0" << "1:1=D | 2:1=A,2=B,3=C" << 0 << 2 << "";
        QTest::newRow("last question down changes nothing")
            << "1:1=A,2=B" << 0 << 1 << "downQuest:1" << "1:1=A,2=B" << 0 << 1 << "B";
        QTest::newRow("first question up changes nothing")
            << "1:1=A,2=B" << 0 << 0 << "upQuest:0" << "1:1=A,2=B" << 0 << 0 << "A";
        // As with branches, the index stays at 2 and now holds B, not the moved C.
        QTest::newRow("question up swaps and renumbers")
            << "1:1=A,2=B,3=C" << 0 << 2 << "upQuest:2" << "1:1=A,2=C,3=B" << 0 << 2 << "B";
        QTest::newRow("question down in the current branch only")
            << "1:1=A,2=B | 2:1=C,2=D" << 1 << 0 << "downQuest:0" << "1:1=A,2=B | 2:1=D,2=C" << 1 << 0 << "D";
        // Even though every move here is ignored, the redraw check in operations() still wants at
        // least one update, since none of these operations contains del.
        QTest::newRow("moves outside the list change nothing")
            << "1:1=A,2=B" << 0 << 0 << "upTopic:7 downTopic:-1 upQuest:9 downQuest:-3" << "1:1=A,2=B" << 0 << 0 << "A";

        // Deleting.
        QTest::newRow("middle branch: the next one takes its place and is selected")
            << "1:1=A | 2:1=B | 3:1=C,2=D" << 2 << 1 << "delTopic:1" << "1:1=A | 2:1=C,2=D" << 1 << 0 << "C";
        // With the last branch gone its position no longer exists, so the one before it, position
        // 1, is selected even though 0 was selected before.
        QTest::newRow("last branch: the one before is selected")
            << "1:1=A | 2:1=B | 3:1=C" << 0 << 0 << "delTopic:2" << "1:1=A | 2:1=B" << 1 << 0 << "B";
        QTest::newRow("first branch") << "1:1=A | 2:1=B" << 1 << 0 << "delTopic:0" << "1:1=B" << 0 << 0 << "B";
        // Deleting the only branch drops the list itself, which describe() prints as "-", rather
        // than leaving an empty one.
        QTest::newRow("the only branch removes the list") << "1:1=A" << 0 << 0 << "delTopic:0" << "-" << 0 << 0 << "";
        QTest::newRow("a branch outside the list changes nothing")
            << "1:1=A" << 0 << 0 << "delTopic:3 delTopic:-1" << "1:1=A" << 0 << 0 << "A";
        QTest::newRow("first question: the rest renumbered, the next selected")
            << "1:1=A,2=B,3=C" << 0 << 2 << "delQuest:0" << "1:1=B,2=C" << 0 << 0 << "B";
        QTest::newRow("last question: the one before is selected")
            << "1:1=A,2=B,3=C" << 0 << 0 << "delQuest:2" << "1:1=A,2=B" << 0 << 1 << "B";
        // The branch survives with no questions, and there is then no current question.
        QTest::newRow("the only question leaves the branch without questions")
            << "1:1=A | 2:1=B" << 0 << 0 << "delQuest:0" << "1: | 2:1=B" << 0 << 0 << "";
        QTest::newRow("question in the current branch only")
            << "1:1=A,2=B | 2:1=C,2=D" << 1 << 0 << "delQuest:1" << "1:1=A,2=B | 2:1=C" << 1 << 0 << "C";
        // Once the list has been dropped, adding a question builds branch 1 again, as when
        // starting from nothing.
        QTest::newRow("a question after the last branch went") << "1:1=A" << 0 << 0 << "delTopic:0 addQuest:0"
                                                               << "1:1=new0" << 0 << 0 << "问题题目";
    }
    void operations()
    {
        QFETCH(QString, start);
        QFETCH(int, topic);
        QFETCH(int, quest);
        QFETCH(QString, ops);
        ProdAweController c(QStringLiteral("40"));
        c.questionnaire = parse(start);
        // Checks parse() against describe(), so a broken start string fails here and not as a
        // confusing wrong result.
        QCOMPARE(describe(c.questionnaire), start);
        c.topicIndex = topic;
        c.questIndex = quest;
        int redraws = 0;
        // Every update must name only the prod_awe view; the counter feeds the redraw check below.
        connect(&c, &Controller::updated, this, [&](const QStringList &ids) {
            QCOMPARE(ids, QStringList{QStringLiteral("prod_awe")});
            ++redraws;
        });
        run(c, ops);
        QTEST(describe(c.questionnaire), "after");
        QTEST(c.topicIndex, "topicAfter");
        QTEST(c.questIndex, "questAfter");
        QTEST(c.currentQuest() ? c.currentQuest()->title : QString(), "current");
        // Each row must redraw at least once, except rows with a delete among their operations,
        // for which no redraw is demanded.
        QVERIFY(redraws >= 1 || ops.contains(QStringLiteral("del")));
        // Every branch and question keeps its position as id.
        if (c.questionnaire.topics) {
            QVERIFY(!c.questionnaire.topics->isEmpty());
            for (int i = 0; i < c.questionnaire.topics->size(); ++i) {
                const TopicModel &t = c.questionnaire.topics->at(i);
                QCOMPARE(t.id, QString::number(i + 1));
                for (int k = 0; k < t.awes.size(); ++k)
                    QCOMPARE(t.awes.at(k).id, QString::number(k + 1));
            }
        }
    }

    // What a new question of each kind holds, and a new branch: the system's texts in any language.
    void newRecords_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("Chinese interface") << "zh";
        QTest::newRow("English interface") << "en";
    }
    void newRecords()
    {
        QFETCH(QString, language);
        TestServices services;
        Translation::setLanguage(language);
        // newQuest takes the kind and the position to use as id: 3 becomes the string "3".
        const AweModel choice = ProdAweController::newQuest(kAweChoice, 3);
        QCOMPARE(choice.id, QStringLiteral("3"));
        QCOMPARE(choice.title, QStringLiteral("问题题目"));
        // A choice question starts with exactly one option, op "1"; the other kinds get an engaged
        // but empty option list.
        QVERIFY(choice.opts);
        QCOMPARE(choice.opts->size(), 1);
        QCOMPARE(choice.opts->at(0).op, QStringLiteral("1"));
        QCOMPARE(choice.opts->at(0).title, QStringLiteral("选项"));
        for (const qint64 kind : {kAweIndicator, kAweText, kAwePicture}) {
            const AweModel q = ProdAweController::newQuest(kind, 1);
            QCOMPARE(q.tp, kind);
            QCOMPARE(q.title, QStringLiteral("问题题目"));
            QVERIFY(q.opts && q.opts->isEmpty());
        }
        ProdAweController c(QStringLiteral("40"));
        c.onAddTopic();
        // A new branch encodes with id "1", tp 0 and an empty question array. The choice question
        // then added to it is question 1 with tp 0 and its single option.
        QCOMPARE(c.questionnaire.encode(), std::string(R"([{"id":"1","tp":0,"awes":[]}])"));
        c.onAddQuest(kAweChoice);
        QCOMPARE(c.questionnaire.encode(),
                 std::string(R"([{"id":"1","tp":0,"awes":[{"id":"1","tp":0,"title":"问题题目","opts":[{"op":"1","title":"选项"}]}]}])"));
    }

    // The editors' results: the question editor replaces the current question and redraws; the
    // filter editor's filter goes into the current branch without a redraw.
    void editorResults()
    {
        ProdAweController c(QStringLiteral("40"));
        c.questionnaire = parse(QStringLiteral("1:1=A | 2:1=B,2=C"));
        // Selects C, the second question of the second branch.
        c.topicIndex = 1;
        c.questIndex = 1;
        QSignalSpy redraws(&c, &Controller::updated);
        AweModel edited = *c.currentQuest();
        edited.title = QStringLiteral("体温");
        edited.tp = kAweIndicator;
        edited.unit = QStringLiteral("℃");
        // The whole record is replaced, not only its title, as the unit check shows, and one
        // redraw follows.
        c.onSaveQuest(edited);
        QCOMPARE(redraws.size(), 1);
        QCOMPARE(describe(c.questionnaire), QStringLiteral("1:1=A | 2:1=B,2=体温"));
        QCOMPARE(c.currentQuest()->unit, QStringLiteral("℃"));
        // The editor may hand back the record itself.
        c.currentQuest()->title = QStringLiteral("心率");
        // The argument here refers to the stored question itself, and the title changed through it
        // must survive the save.
        c.onSaveQuest(*c.currentQuest());
        QCOMPARE(describe(c.questionnaire), QStringLiteral("1:1=A | 2:1=B,2=心率"));

        const FilterModel filter{QStringLiteral("7-18"), true, std::nullopt};
        c.onSetFilter(filter);
        // Both updates so far come from the two saves; setting the filter added none.
        QCOMPARE(redraws.size(), 2);
        QCOMPARE(c.questionnaire.topics->at(1).filter, filter);
        // Only the current branch gets the filter; the first keeps the default one parse() gave
        // it.
        QCOMPARE(c.questionnaire.topics->at(0).filter, FilterModel());

        // Without a current question or branch nothing changes.
        c.questIndex = 5;
        c.onSaveQuest(edited);
        QCOMPARE(describe(c.questionnaire), QStringLiteral("1:1=A | 2:1=B,2=心率"));
        // Deleting both branches drops the list, so the filter then has no branch to go into.
        c.onTopicDel(1);
        c.onTopicDel(0);
        c.onSetFilter(filter);
        QCOMPARE(describe(c.questionnaire), QStringLiteral("-"));
    }
};

QEL_TEST_GUILESS_MAIN(TestProdAweController)
#include "tst_prod_awe_controller.moc"
