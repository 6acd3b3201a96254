// The JSON records of questionnaires, answers, beneficiaries and personal details: decoding,
// encoding, key order, absent versus empty, and strict types.
#include "i18n/translation.h"
#include "models/awe_model.h"
#include "models/hd_card_model.h"
#include "models/hd_due_model.h"
#include "models/topic_model.h"
#include "models/user_info.h"
#include "quser.pb.h"
#include "support/test_env.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtTest>

namespace {

// Borrows the bytes for a decoder, with the array's own length.
std::string_view view(const QByteArray &bytes)
{
    return std::string_view(bytes.constData(), size_t(bytes.size()));
}

// Encoder output as a QByteArray, so QCOMPARE against a QByteArray row prints both texts on a
// mismatch.
QByteArray bytes(const std::string &text)
{
    return QByteArray::fromStdString(text);
}

// The expression the JSON-object test stands for, matched line by line; (*ANYCRLF) lets a lone
// carriage return end a line, as it does in the expression's own dialect.
const QRegularExpression &objectPattern()
{
    // Reads: optional white space, a brace-balanced object whose braces nest at most three deep,
    // optional white space; MultilineOption anchors ^ and $ at each line, so one matching line is
    // enough, as in "junk\n{}". Quotes are not special, so braces inside texts count. Compiled
    // once as a static.
    static const QRegularExpression pattern(
        QStringLiteral(R"((*ANYCRLF)^[\s\n]*\{(?:[^{}]|\{(?:[^{}]|\{[^{}]*\})*\})*\}[\s\n]*$)"),
        QRegularExpression::MultilineOption);
    return pattern;
}

} // namespace

class TestHealthRecords : public QObject {
    Q_OBJECT
private slots:
    // The table holds exactly the six codes below; code 4 is absent although 3 and 10 are present.
    void kindTable()
    {
        const QList<QPair<qint64, QString>> expected{{0, "选择题"}, {1, "指标题"}, {2, "文本题"},
                                                     {3, "图片题"}, {10, "主线"},  {11, "分支"}};
        QCOMPARE(aweTitle().size(), expected.size());
        for (const auto &[code, label] : expected)
            QCOMPARE(aweTitle().value(code), label);
        // A code missing from the table yields the fallback; a listed code yields its label and
        // the fallback is ignored.
        QCOMPARE(aweTitleOr(4, QStringLiteral("新问题")), QStringLiteral("新问题"));
        QCOMPARE(aweTitleOr(1, QStringLiteral("新问题")), QStringLiteral("指标题"));
    }

    // The screen shows the kinds in its language; a new question is stored with the system's title.
    void kindLabelsAndNewTitles_data()
    {
        // Each row switches the display language and names the label the screen should show for a
        // choice question.
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Chinese") << "zh" << "选择题";
        QTest::newRow("English") << "en" << "Choice";
    }
    void kindLabelsAndNewTitles()
    {
        QFETCH(QString, language);
        QFETCH(QString, shown);
        TestServices services;
        // The language changes the label aweTitleOr gives by default, but TextFor::system keeps
        // answering with the Chinese labels of the kind table whatever the language.
        Translation::setLanguage(language);
        QCOMPARE(aweTitleOr(kAweChoice), shown);
        QCOMPARE(aweTitleOr(kAweChoice, {}, TextFor::system), QStringLiteral("选择题"));
        QCOMPARE(aweTitle(TextFor::system).value(kTopicBranch), QStringLiteral("分支"));
        // For kinds 0 to 3 a new question is titled with its kind's system label; any other kind,
        // such as 7, gets the same generic title used as the fallback in kindTable.
        const QList<QPair<qint64, QString>> titles{{kAweChoice, "选择题"}, {kAweIndicator, "指标题"},
                                                   {kAweText, "文本题"},   {kAwePicture, "图片题"},
                                                   {7, "新问题"}};
        for (const auto &[kind, title] : titles)
            QCOMPARE(newAweTitle(kind), title);
    }

    // Each question list decodes and encodes back to the expected compact text.
    void questionRoundTrip_data()
    {
        // Rows pin down how the encoder normalises a question list: keys in the order id, tp,
        // title, data, unit, range, opts; id, tp, title and opts filled with defaults; empty unit
        // and range dropped; answers copied as they were.
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("encoded");
        // "[{}]" has no keys at all, yet encodes with id "", tp 0, title "" and an empty opts
        // array.
        QTest::newRow("empty object gets defaults and an opts array")
            << QByteArray(R"([{}])") << QByteArray(R"([{"id":"","tp":0,"title":"","opts":[]}])");
        QTest::newRow("all keys, kept in order")
            << QByteArray(R"([{"id":"q1","tp":1,"title":"血糖","data":5.6,"unit":"mmol/L","range":"2-5","opts":[]}])")
            << QByteArray(R"([{"id":"q1","tp":1,"title":"血糖","data":5.6,"unit":"mmol/L","range":"2-5","opts":[]}])");
        QTest::newRow("keys written in the record's order")
            << QByteArray(R"([{"opts":[{"title":"是","ex":"2","op":"0"}],"title":"T","tp":0,"id":"a"}])")
            << QByteArray(R"([{"id":"a","tp":0,"title":"T","opts":[{"op":"0","ex":"2","title":"是"}]}])");
        // An empty answer text is an answer and stays; an empty unit or range does not.
        QTest::newRow("empty unit and range dropped, empty answer kept")
            << QByteArray(R"([{"id":"x","tp":2,"title":"t","data":"","unit":"","range":""}])")
            << QByteArray(R"([{"id":"x","tp":2,"title":"t","data":"","opts":[]}])");
        // null reads as absent, so the defaults apply just as if the keys were missing.
        QTest::newRow("null id, null data, null opts")
            << QByteArray(R"([{"id":null,"title":"t","data":null,"opts":null}])")
            << QByteArray(R"([{"id":"","tp":0,"title":"t","opts":[]}])");
        // Inside an option, op, ex and title are each written only when not empty, so an empty
        // option stays {}.
        QTest::newRow("option keys written only when not empty")
            << QByteArray(R"([{"opts":[{"op":"0","ex":"","title":""},{},{"title":"否"}]}])")
            << QByteArray(R"([{"id":"","tp":0,"title":"","opts":[{"op":"0"},{},{"title":"否"}]}])");
        // The answer keeps its own key order and every key in it, and 1 stays an integer while 1.0
        // stays a real.
        QTest::newRow("picture answer kept as it was, integers and reals apart")
            << QByteArray(R"([{"id":"p","tp":3,"title":"照片","data":[{"file":"b.jpg","z":1,"a":1.0,"n":null}]}])")
            << QByteArray(
                   R"([{"id":"p","tp":3,"title":"照片","data":[{"file":"b.jpg","z":1,"a":1.0,"n":null}],"opts":[]}])");
        QTest::newRow("answers of every JSON kind")
            << QByteArray(R"([{"data":true},{"data":-3},{"data":{"k":[1,"2"]}},{"data":0.1}])")
            << QByteArray(R"([{"id":"","tp":0,"title":"","data":true,"opts":[]},)"
                          R"({"id":"","tp":0,"title":"","data":-3,"opts":[]},)"
                          R"({"id":"","tp":0,"title":"","data":{"k":[1,"2"]},"opts":[]},)"
                          R"({"id":"","tp":0,"title":"","data":0.1,"opts":[]}])");
        QTest::newRow("unknown keys are not kept") << QByteArray(R"([{"id":"a","extra":{"x":1},"tp":2}])")
                                                   << QByteArray(R"([{"id":"a","tp":2,"title":"","opts":[]}])");
        // Escapes of printable characters are written back as raw UTF-8, while newline, quote, tab
        // and U+0001 stay escaped.
        QTest::newRow("escapes become plain UTF-8, controls stay escaped")
            << QByteArray("[{\"title\":\"\\u8840\\u7cd6\\n\\\"q\\\"\\t\\u0001\"}]")
            << QByteArray("[{\"id\":\"\",\"tp\":0,\"title\":\"血糖\\n\\\"q\\\"\\t\\u0001\",\"opts\":[]}]");
        // The two ends of a signed 64-bit integer survive unchanged.
        QTest::newRow("extreme integers") << QByteArray(R"([{"tp":9223372036854775807},{"tp":-9223372036854775808}])")
                                          << QByteArray(R"([{"id":"","tp":9223372036854775807,"title":"","opts":[]},)"
                                                        R"({"id":"","tp":-9223372036854775808,"title":"","opts":[]}])");
        QTest::newRow("white space around is fine") << QByteArray(" \n[ ]\r\n\t") << QByteArray("[]");
        // An empty text decodes to no list at all, yet still encodes as "[]".
        QTest::newRow("empty text has no list") << QByteArray() << QByteArray("[]");
    }
    void questionRoundTrip()
    {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, encoded);
        const auto decoded = AwesModel::decode(view(input));
        QVERIFY2(decoded.ok(), qPrintable(decoded.error()));
        // The list is present exactly when the input was not empty; input of spaces alone fails
        // instead, as questionFailures shows.
        QCOMPARE(decoded->list.has_value(), !input.isEmpty());
        QCOMPARE(bytes(decoded->encode()), encoded);
        // Encoding is stable: the written text decodes to the same record.
        const auto again = AwesModel::decode(view(encoded));
        QVERIFY(again.ok());
        QCOMPARE(bytes(again->encode()), encoded);
    }

    // A question built in code has no opts until one is set, so opts is written only then; a
    // decoded question always gets an opts list, as the rows above show.
    void freshQuestions()
    {
        AweModel fresh;
        QCOMPARE(bytes(json_decode::dump(fresh.toJson())), QByteArray(R"({"id":"","tp":0,"title":""})"));
        fresh.opts = QList<AweOptx>();
        QCOMPARE(bytes(json_decode::dump(fresh.toJson())), QByteArray(R"({"id":"","tp":0,"title":"","opts":[]})"));

        AweModel indicator;
        indicator.id = QStringLiteral("3");
        indicator.tp = kAweIndicator;
        // A null unit counts as empty and is left out, while the empty answer text is written and
        // the range kept.
        indicator.unit = QString();
        indicator.range = QStringLiteral("1/2/3");
        indicator.data = OrderedJson("");
        QCOMPARE(bytes(json_decode::dump(indicator.toJson())),
                 QByteArray(R"({"id":"3","tp":1,"title":"","data":"","range":"1/2/3"})"));

        // An option whose title is empty is written without it and read back without it.
        AweModel choice;
        choice.opts = QList<AweOptx>{AweOptx{QStringLiteral("0"), QString(), QString()}};
        // Absent and empty option texts cannot be told apart after a round trip: both come back
        // absent.
        const auto back = AweModel::fromJson(choice.toJson());
        QVERIFY(back.ok());
        QCOMPARE(back->opts->size(), 1);
        QCOMPARE(back->opts->at(0).op, std::optional<QString>(QStringLiteral("0")));
        QVERIFY(!back->opts->at(0).title.has_value());
        QVERIFY(!back->opts->at(0).ex.has_value());

        // Lists with no items set encode as empty arrays rather than as nothing.
        QCOMPARE(AwesModel().encode(), std::string("[]"));
        QCOMPARE(TopicsModel().encode(), std::string("[]"));
    }

    // Rows give for each answer whether it counts as answered and how dataText shows it.
    void answerTexts_data()
    {
        QTest::addColumn<QByteArray>("question");
        QTest::addColumn<bool>("answered");
        QTest::addColumn<QString>("text");
        // Missing and null data are both unanswered, while an empty text is answered with an empty
        // display.
        QTest::newRow("no answer") << QByteArray(R"({"tp":0})") << false << QString();
        QTest::newRow("null answer is none") << QByteArray(R"({"data":null})") << false << QString();
        QTest::newRow("text as it is") << QByteArray("{\"data\":\"是 \\\"A\\\"\"}") << true
                                       << QStringLiteral("是 \"A\"");
        QTest::newRow("empty text") << QByteArray(R"({"data":""})") << true << QString();
        // Numbers are shown as written: 120 as an integer, 5.6 and 2.0 as reals, the latter
        // keeping its point; a list is shown as compact JSON.
        QTest::newRow("real") << QByteArray(R"({"data":5.6})") << true << QStringLiteral("5.6");
        QTest::newRow("integer") << QByteArray(R"({"data":120})") << true << QStringLiteral("120");
        QTest::newRow("real written with a point") << QByteArray(R"({"data":2.0})") << true << QStringLiteral("2.0");
        QTest::newRow("list") << QByteArray(R"({"data":[{"file":"a.jpg"}]})") << true
                              << QStringLiteral(R"([{"file":"a.jpg"}])");
    }
    void answerTexts()
    {
        QFETCH(QByteArray, question);
        QFETCH(bool, answered);
        QFETCH(QString, text);
        // The rows are valid JSON objects, so only the reading of a single question is under test.
        const auto awe = AweModel::fromJson(OrderedJson::parse(view(question)));
        QVERIFY(awe.ok());
        QCOMPARE(awe->hasAnswer(), answered);
        QCOMPARE(awe->dataText(), text);
    }

    // Any value of the wrong type or shape fails the whole decode and names where.
    void questionFailures_data()
    {
        // Two kinds of message: parse failures say "not valid JSON" without a path, while type
        // failures begin with a path from the root "$", such as $[1].opts[1].op for the second
        // option of the second question, then what was expected and what was found.
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("error");
        QTest::newRow("not JSON") << QByteArray("hello") << "not valid JSON";
        QTest::newRow("truncated") << QByteArray("[{\"id\":\"a\"") << "not valid JSON";
        QTest::newRow("trailing garbage") << QByteArray("[] x") << "not valid JSON";
        // Only the truly empty text counts as no list; spaces alone are not a JSON document.
        QTest::newRow("blank text is not empty") << QByteArray("  ") << "not valid JSON";
        QTest::newRow("object instead of array") << QByteArray("{}") << "$: expected an array, found an object";
        QTest::newRow("null document") << QByteArray("null") << "$: expected an array, found null";
        QTest::newRow("element not an object") << QByteArray("[{},1]") << "$[1]: expected an object, found an integer";
        QTest::newRow("id a number") << QByteArray(R"([{"id":5}])") << "$[0].id: expected a text, found an integer";
        QTest::newRow("tp a text") << QByteArray(R"([{"tp":"1"}])") << "$[0].tp: expected an integer, found a text";
        QTest::newRow("tp a real") << QByteArray(R"([{"tp":1.0}])") << "$[0].tp: expected an integer, found a real";
        QTest::newRow("tp in exponent form") << QByteArray(R"([{"tp":1e2}])") << "$[0].tp: expected an integer";
        // 2^63, one past the largest signed 64-bit integer.
        QTest::newRow("tp too large") << QByteArray(R"([{"tp":9223372036854775808}])")
                                      << "$[0].tp: integer out of range";
        QTest::newRow("tp a boolean") << QByteArray(R"([{"tp":true}])") << "$[0].tp: expected an integer";
        QTest::newRow("title a list") << QByteArray(R"([{"title":[]}])") << "$[0].title: expected a text";
        QTest::newRow("unit a number") << QByteArray(R"([{"unit":5}])") << "$[0].unit: expected a text";
        QTest::newRow("range an object") << QByteArray(R"([{"range":{}}])") << "$[0].range: expected a text";
        QTest::newRow("opts an object") << QByteArray(R"([{"opts":{}}])") << "$[0].opts: expected an array";
        QTest::newRow("option not an object")
            << QByteArray(R"([{"opts":["a"]}])") << "$[0].opts[0]: expected an object";
        QTest::newRow("option code a number")
            << QByteArray(R"([{},{"opts":[{},{"op":0}]}])") << "$[1].opts[1].op: expected a text, found an integer";
        QTest::newRow("option branch a boolean")
            << QByteArray(R"([{"opts":[{"ex":false}]}])") << "$[0].opts[0].ex: expected a text";
        // 1e400 exceeds a double, so the parser refuses it before any type check.
        QTest::newRow("number too large for JSON") << QByteArray(R"([{"data":1e400}])") << "not valid JSON";
        QTest::newRow("invalid UTF-8 in a text") << QByteArray("[{\"title\":\"\xff\"}]") << "not valid JSON";
        QTest::newRow("overlong UTF-8") << QByteArray("[{\"title\":\"\xc0\xaf\"}]") << "not valid JSON";
        QTest::newRow("UTF-8 surrogate") << QByteArray("[{\"title\":\"\xed\xa0\x80\"}]") << "not valid JSON";
        QTest::newRow("lone escaped surrogate") << QByteArray(R"([{"title":"\ud800"}])") << "not valid JSON";
        QTest::newRow("raw control character") << QByteArray("[{\"title\":\"a\nb\"}]") << "not valid JSON";
        // 65 brackets, one level past the limit of 64.
        QTest::newRow("nesting too deep") << QByteArray(65, '[') + QByteArray(65, ']') << "nested deeper than 64";
    }
    void questionFailures()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, error);
        const auto decoded = AwesModel::decode(view(input));
        QVERIFY(!decoded.ok());
        // Only the expected words are required, anywhere in the message.
        QVERIFY2(decoded.error().contains(error), qPrintable(decoded.error()));
        // The same list inside a topic or a filled questionnaire fails the same way.
        if (input.startsWith('[') && error.startsWith('$')) {
            // Only array inputs failing with a path are wrapped: the list placed as a topic's awes
            // or as a Due text's lib must fail with the path prefixed, so [{"tp":"1"}] inside a
            // topic fails under $[0].awes. Parse failures and the nesting row are left out;
            // wrapping would add levels to the latter.
            const QByteArray topic = R"([{"awes":)" + input + "}]";
            const auto inTopic = TopicsModel::decode(view(topic));
            QVERIFY(!inTopic.ok());
            QVERIFY2(inTopic.error().startsWith("$[0].awes"), qPrintable(inTopic.error()));
            const QByteArray due = R"({"lib":)" + input + "}";
            const auto inDue = HdDueModel::decode(view(due));
            QVERIFY(!inDue.ok());
            QVERIFY2(inDue.error().startsWith("$.lib"), qPrintable(inDue.error()));
        }
    }

    void nestingWithinTheLimit()
    {
        // 64 levels in all: the list, the question, and 62 levels of answer.
        const QByteArray data = QByteArray(62, '[') + QByteArray(62, ']');
        // The answer brackets are copied through by the encoder, so the encoded text contains them
        // as they were.
        const QByteArray input = R"([{"data":)" + data + "}]";
        const auto decoded = AwesModel::decode(view(input));
        QVERIFY2(decoded.ok(), qPrintable(decoded.error()));
        QVERIFY(bytes(decoded->encode()).contains(data));
        // Brackets inside texts do not count.
        const QByteArray quoted = "[{\"title\":\"" + QByteArray(500, '[') + "\"}]";
        QVERIFY(AwesModel::decode(view(quoted)).ok());
    }

    // Topic encoding differs from question encoding: a missing id is written as null rather than
    // "", an empty or missing title is left out, and awes and filter are always written after a
    // decode, with filter keys in the order age, gender, first.
    void topicRoundTrip_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("encoded");
        QTest::newRow("empty topic: null id, empty awes and filter")
            << QByteArray(R"([{}])") << QByteArray(R"([{"id":null,"tp":0,"awes":[],"filter":{}}])");
        QTest::newRow("branch with every condition")
            << QByteArray(R"([{"filter":{"first":false,"gender":true,"age":"7-18"},"awes":[{"id":"1","title":"q"}],)"
                          R"("title":"儿童","tp":1,"id":"2"}])")
            << QByteArray(R"([{"id":"2","tp":1,"title":"儿童","awes":[{"id":"1","tp":0,"title":"q","opts":[]}],)"
                          R"("filter":{"age":"7-18","gender":true,"first":false}}])");
        // An empty age is dropped, but a false condition is a value and is kept.
        QTest::newRow("empty title and age dropped, false kept")
            << QByteArray(R"([{"id":"1","title":"","filter":{"age":"","gender":false}}])")
            << QByteArray(R"([{"id":"1","tp":0,"awes":[],"filter":{"gender":false}}])");
        // null in any topic key or condition reads as absent, so defaults apply.
        QTest::newRow("nulls read as absent")
            << QByteArray(R"([{"id":null,"title":null,"awes":null,"filter":null,"tp":null}])")
            << QByteArray(R"([{"id":null,"tp":0,"awes":[],"filter":{}}])");
        QTest::newRow("null conditions read as absent")
            << QByteArray(R"([{"filter":{"age":null,"gender":null,"first":null}}])")
            << QByteArray(R"([{"id":null,"tp":0,"awes":[],"filter":{}}])");
        // Topics stay in input order; nothing is sorted by id or kind.
        QTest::newRow("topics keep their order")
            << QByteArray(R"([{"id":"2","tp":1},{"id":"1"}])")
            << QByteArray(R"([{"id":"2","tp":1,"awes":[],"filter":{}},{"id":"1","tp":0,"awes":[],"filter":{}}])");
    }
    // The same stability check as for question lists: the expected text must decode and encode to
    // itself.
    void topicRoundTrip()
    {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, encoded);
        const auto decoded = TopicsModel::decode(view(input));
        QVERIFY2(decoded.ok(), qPrintable(decoded.error()));
        QCOMPARE(bytes(decoded->encode()), encoded);
        const auto again = TopicsModel::decode(view(encoded));
        QVERIFY(again.ok());
        QCOMPARE(bytes(again->encode()), encoded);
    }

    // Topic errors use the same path form, reaching nested keys such as filter.gender; gender and
    // first must be booleans and age a text.
    void topicFailures_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("error");
        QTest::newRow("object instead of array") << QByteArray(R"({"id":"1"})") << "$: expected an array";
        QTest::newRow("topic not an object") << QByteArray(R"([[]])") << "$[0]: expected an object";
        QTest::newRow("id a number") << QByteArray(R"([{"id":2}])") << "$[0].id: expected a text";
        QTest::newRow("tp a text") << QByteArray(R"([{"tp":"0"}])") << "$[0].tp: expected an integer";
        QTest::newRow("title a boolean") << QByteArray(R"([{"title":true}])") << "$[0].title: expected a text";
        QTest::newRow("awes an object") << QByteArray(R"([{"awes":{}}])") << "$[0].awes: expected an array";
        QTest::newRow("filter a list") << QByteArray(R"([{"filter":[]}])") << "$[0].filter: expected an object";
        QTest::newRow("gender a text") << QByteArray(R"([{"filter":{"gender":"male"}}])")
                                       << "$[0].filter.gender: expected a boolean, found a text";
        QTest::newRow("first a number") << QByteArray(R"([{"filter":{"first":1}}])")
                                        << "$[0].filter.first: expected a boolean, found an integer";
        QTest::newRow("age a number") << QByteArray(R"([{},{"filter":{"age":7}}])")
                                      << "$[1].filter.age: expected a text";
    }
    // Only the start of the message is checked.
    void topicFailures()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, error);
        const auto decoded = TopicsModel::decode(view(input));
        QVERIFY(!decoded.ok());
        QVERIFY2(decoded.error().startsWith(error), qPrintable(decoded.error()));
    }

    // A default string_view, with a null pointer and no length, and an empty literal both give no
    // topic list; only "[]" gives an empty one, so absent and empty stay distinct.
    void topicsWithoutText()
    {
        const auto fromNull = TopicsModel::decode(std::string_view());
        QVERIFY(fromNull.ok());
        QVERIFY(!fromNull->topics.has_value());
        const auto fromEmpty = TopicsModel::decode("");
        QVERIFY(fromEmpty.ok());
        QVERIFY(!fromEmpty->topics.has_value());
        const auto fromArray = TopicsModel::decode("[]");
        QVERIFY(fromArray.ok());
        QVERIFY(fromArray->topics.has_value() && fromArray->topics->isEmpty());
    }

    // A topic built in code has no filter, so none is written, while a decoded topic always gets
    // one; once set, the age text keeps its spaces and the unset gender is left out.
    void newTopicsAndLabels()
    {
        TopicModel topic; // made by an editor: no id, no filter yet
        QCOMPARE(bytes(json_decode::dump(topic.toJson())), QByteArray(R"({"id":null,"tp":0,"awes":[]})"));
        topic.filter = FilterModel{QStringLiteral(" 7 "), std::nullopt, true};
        QCOMPARE(bytes(json_decode::dump(topic.toJson())),
                 QByteArray(R"({"id":null,"tp":0,"awes":[],"filter":{"age":" 7 ","first":true}})"));

        topic.id = QStringLiteral("1");
        // A label is the kind's label, '#', and the id; a kind missing from the table leaves only
        // '#' and the id.
        QCOMPARE(topic.label(), QStringLiteral("主线#1"));
        topic.tp = kTopicBranchLine;
        topic.id = QStringLiteral("2");
        QCOMPARE(topic.label(), QStringLiteral("分支#2"));
        topic.tp = std::numeric_limits<qint64>::max();
        QCOMPARE(topic.label(), QStringLiteral("#2"));
    }

    // An empty Due text gives a record with neither beneficiary nor list, while "{}" already
    // yields both.
    void dueRecords()
    {
        const auto empty = HdDueModel::decode("");
        QVERIFY(empty.ok());
        QVERIFY(!empty->user.has_value());
        QVERIFY(!empty->lib.has_value());

        // "{}" yields a beneficiary equal to a default HDUserModel and an empty list.
        const auto braces = HdDueModel::decode("{}");
        QVERIFY(braces.ok());
        QVERIFY(braces->user.has_value());
        QCOMPARE(*braces->user, HDUserModel());
        QVERIFY(braces->lib.has_value() && braces->lib->isEmpty());

        // Nulls read like missing keys, so both parts are filled as for "{}".
        const auto nulls = HdDueModel::decode(R"({"user":null,"lib":null})");
        QVERIFY(nulls.ok());
        QCOMPARE(*nulls->user, HDUserModel());
        QVERIFY(nulls->lib.has_value() && nulls->lib->isEmpty());

        const auto full = HdDueModel::decode(
            R"({"user":{"uid":42,"qid":"Q42","acct":"13800000000","nick":"小明","ship":"父子","gender":1,)"
            R"("birth":631152000,"name":"王明","idtp":0,"idno":"110101199001010011","addr":"北京"},)"
            R"("lib":[{"id":"1","tp":1,"title":"血压","data":120,"unit":"mmHg"},{"id":"2","tp":2,"title":"病史"}]})");
        QVERIFY2(full.ok(), qPrintable(full.error()));
        const HDUserModel &u = *full->user;
        QCOMPARE(u.uid, std::optional<qint64>(42));
        QCOMPARE(u.acct, std::optional<QString>("13800000000"));
        QCOMPARE(u.nick, std::optional<QString>("小明"));
        QCOMPARE(u.ship, std::optional<QString>("父子"));
        QCOMPARE(u.gender, std::optional<qint64>(1));
        QCOMPARE(u.birth, std::optional<qint64>(631152000));
        QCOMPARE(u.name, std::optional<QString>("王明"));
        QCOMPARE(u.idtp, std::optional<qint64>(0));
        QCOMPARE(u.idno, std::optional<QString>("110101199001010011"));
        QCOMPARE(u.addr, std::optional<QString>("北京"));
        QCOMPARE(full->lib->size(), 2);
        // The integer answer 120 is shown without a point; the second question has no data key and
        // so no answer.
        QCOMPARE(full->lib->at(0).dataText(), QStringLiteral("120"));
        QCOMPARE(full->lib->at(0).unit, std::optional<QString>("mmHg"));
        QVERIFY(!full->lib->at(1).hasAnswer());
    }

    // Paths here start with "$." because the root is an object.
    void dueFailures_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("error");
        QTest::newRow("array instead of object") << QByteArray("[]") << "$: expected an object, found an array";
        QTest::newRow("text document") << QByteArray("\"x\"") << "$: expected an object, found a text";
        QTest::newRow("user a list") << QByteArray(R"({"user":[]})") << "$.user: expected an object";
        QTest::newRow("qid a number, though not kept")
            << QByteArray(R"({"user":{"qid":5}})") << "$.user.qid: expected a text, found an integer";
        QTest::newRow("uid a text") << QByteArray(R"({"user":{"uid":"5"}})") << "$.user.uid: expected an integer";
        QTest::newRow("uid a real") << QByteArray(R"({"user":{"uid":5.5}})") << "$.user.uid: expected an integer";
        QTest::newRow("gender a boolean")
            << QByteArray(R"({"user":{"gender":true}})") << "$.user.gender: expected an integer";
        QTest::newRow("birth a text") << QByteArray(R"({"user":{"birth":"1990-01-01"}})")
                                      << "$.user.birth: expected an integer";
        QTest::newRow("nick a number") << QByteArray(R"({"user":{"nick":1}})") << "$.user.nick: expected a text";
        QTest::newRow("lib an object") << QByteArray(R"({"lib":{}})") << "$.lib: expected an array";
        QTest::newRow("question with text kind")
            << QByteArray(R"({"lib":[{"tp":"x"}]})") << "$.lib[0].tp: expected an integer";
        // The list is valid and comes first, yet the wrong type in user still fails the whole
        // record.
        QTest::newRow("bad user behind a good list")
            << QByteArray(R"({"lib":[{}],"user":{"idno":110}})") << "$.user.idno: expected a text";
    }
    // Only the start of the message is checked.
    void dueFailures()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, error);
        const auto decoded = HdDueModel::decode(view(input));
        QVERIFY(!decoded.ok());
        QVERIFY2(decoded.error().startsWith(error), qPrintable(decoded.error()));
    }

    // The JSON-object test agrees with its regular expression on plain text...
    void objectTest_data()
    {
        // Rows shared by isJson and the regular expression, chosen around lines, nesting depth and
        // braces inside texts.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("passes");
        QTest::newRow("empty object") << "{}" << true;
        QTest::newRow("white space around") << " \t{ \"a\": 1 }\n\n " << true;
        // Braces may nest three levels and a fourth fails, while brackets are not counted at all.
        QTest::newRow("three levels") << R"({"a":{"b":{"c":1}}})" << true;
        QTest::newRow("four levels") << R"({"a":{"b":{"c":{"d":1}}}})" << false;
        QTest::newRow("arrays do not count") << R"({"a":[[[[[1]]]]]})" << true;
        QTest::newRow("array at the top") << "[{}]" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("blank") << " \n " << false;
        QTest::newRow("unclosed") << "{\"a\":1" << false;
        QTest::newRow("unopened") << "}" << false;
        QTest::newRow("text before on the same line") << "x{}" << false;
        QTest::newRow("text after on the same line") << "{}x" << false;
        // Any single line that holds only an object, with optional white space, is enough; other
        // lines may hold anything.
        QTest::newRow("object on a later line") << "junk\n{}" << true;
        QTest::newRow("text on a later line") << "{}\njunk" << true;
        QTest::newRow("object amid lines") << "a\n  {\"k\":\"v\"}  \r\nb" << true;
        // Quotes are not understood, so a closing brace inside a text unbalances the object, while
        // a balanced pair inside a text passes.
        QTest::newRow("brace inside a text counts") << "{\"a\":\"}\"}" << false;
        QTest::newRow("balanced braces inside a text") << "{\"a\":\"{}\"}" << true;
        QTest::newRow("two objects on one line") << "{} {}" << false;
        QTest::newRow("two objects on two lines") << "{}\n{}" << true;
        // The content is not checked as JSON; only the braces matter.
        QTest::newRow("not JSON inside") << "{not json}" << true;
        // The first line is four levels deep and fails, but the second passes on its own; "{\n{}"
        // passes the same way because the unclosed brace does not carry over to the next line.
        QTest::newRow("deep then shallow line") << "{{{{}}}}\n{}" << true;
        QTest::newRow("deep on its own") << "{{{{}}}}" << false;
        QTest::newRow("opened on an earlier line") << "{\n{}" << true;
    }
    // The same expectation is checked against isJson and against the pattern, so every row also
    // confirms the two agree.
    void objectTest()
    {
        QFETCH(QString, text);
        QFETCH(bool, passes);
        QCOMPARE(isJson(text), passes);
        const QRegularExpression &pattern = objectPattern();
        QCOMPARE(pattern.match(text).hasMatch(), passes);
    }

    // ...on many random texts made of the characters that matter...
    void objectTestMatchesPattern()
    {
        // Braces appear twice in the alphabet, so four of its ten characters are braces and nested
        // shapes come up often; the fixed seed makes the 20000 texts, of length 0 to 13, the same
        // on every run.
        const QRegularExpression &pattern = objectPattern();
        const QString alphabet = QStringLiteral("{}{}\n \r\"x\t");
        QRandomGenerator random(20240309);
        for (int round = 0; round < 20000; ++round) {
            QString text;
            const int length = random.bounded(14);
            for (int i = 0; i < length; ++i)
                text += alphabet.at(random.bounded(alphabet.size()));
            // The failing text is percent-encoded so its line breaks and tabs show in the message.
            QVERIFY2(isJson(text) == pattern.match(text).hasMatch(), qPrintable(text.toUtf8().toPercentEncoding()));
        }
    }

    // ...and knows the wider white space of the pattern's dialect, in linear time.
    void objectTestWhiteSpaceAndSize()
    {
        // U+3000 and U+00A0 count as white space around the object, U+2028 ends a line so the x
        // before it does not spoil the next one, a leading U+FEFF is accepted, and U+0085 before
        // the object is refused.
        QVERIFY(isJson(QStringLiteral("\u3000{}\u00a0")));
        QVERIFY(isJson(QStringLiteral("x\u2028{}")));
        QVERIFY(isJson(QStringLiteral("\ufeff{}")));
        QVERIFY(!isJson(QStringLiteral("\u0085{}")));
        // Many lines that each open a brace, and long runs of blank lines, stay fast.
        QVERIFY(!isJson(QStringLiteral("{a\n").repeated(200000)));
        QVERIFY(isJson(QString(300000, QChar(u'\n')) + QStringLiteral("{}")));
    }

    // UserInfo reads only texts that pass the object test; anything else, such as plain text, an
    // array, a four-level object or text before the brace, gives an empty record and no error.
    void personalRecords()
    {
        const auto none = UserInfo::decode("");
        QVERIFY(none.ok());
        QCOMPARE(*none, UserInfo());
        // birth is a plain number, 0 when absent, unlike the optional text fields.
        QCOMPARE(none->birth, 0);
        for (const char *text : {"not json", "[1,2]", R"({"a":{"b":{"c":{"d":1}}}})", "x{}"}) {
            const auto skipped = UserInfo::decode(text);
            QVERIFY2(skipped.ok(), text);
            QCOMPARE(*skipped, UserInfo());
        }

        const auto info = UserInfo::decode(
            R"({"name":"张三","birth":946656000,"idtp":1,"idno":"E123","ida":"a.jpg","idb":"b.jpg","addr":"上海",)"
            R"("lictp":2,"licno":"L9","lica":"c.jpg","licb":"d.jpg","licaddr":"浦东","other":[1]})");
        // The key "other" matches no field and is ignored.
        QVERIFY2(info.ok(), qPrintable(info.error()));
        QCOMPARE(info->name, std::optional<QString>("张三"));
        QCOMPARE(info->birth, 946656000);
        QCOMPARE(info->idtp, 1);
        QCOMPARE(info->idno, std::optional<QString>("E123"));
        QCOMPARE(info->ida, std::optional<QString>("a.jpg"));
        QCOMPARE(info->idb, std::optional<QString>("b.jpg"));
        QCOMPARE(info->addr, std::optional<QString>("上海"));
        QCOMPARE(info->lictp, 2);
        QCOMPARE(info->licno, std::optional<QString>("L9"));
        QCOMPARE(info->lica, std::optional<QString>("c.jpg"));
        QCOMPARE(info->licb, std::optional<QString>("d.jpg"));
        QCOMPARE(info->licaddr, std::optional<QString>("浦东"));

        // Null fields read as absent, birth staying 0.
        const auto nulls = UserInfo::decode(R"({"name":null,"birth":null})");
        QVERIFY(nulls.ok());
        QCOMPARE(*nulls, UserInfo());

        const auto addr =
            AddrInfo::decode(R"({"user":"李四","mobile":"13900000000","city":"杭州","road":"文三路1号"})");
        QVERIFY(addr.ok());
        QCOMPARE(addr->user, std::optional<QString>("李四"));
        QCOMPARE(addr->mobile, std::optional<QString>("13900000000"));
        QCOMPARE(addr->city, std::optional<QString>("杭州"));
        QCOMPARE(addr->road, std::optional<QString>("文三路1号"));
        // Plain text fails the object test, so AddrInfo gives an empty address without an error.
        QCOMPARE(*AddrInfo::decode("上海市某路"), AddrInfo());
    }

    // Texts that pass the object test are then parsed strictly, so a trailing comma, an object on
    // a later line or invalid UTF-8 fails with "not valid JSON".
    void personalFailures_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("error");
        QTest::newRow("birth a text") << QByteArray(R"({"birth":"1990"})") << "$.birth: expected an integer";
        QTest::newRow("name a number") << QByteArray(R"({"name":5})") << "$.name: expected a text";
        QTest::newRow("licence type a real") << QByteArray(R"({"lictp":1.5})") << "$.lictp: expected an integer";
        QTest::newRow("passes the test, not JSON") << QByteArray(R"({"name":"x",})") << "not valid JSON";
        // "junk\n{}" passes the line-wise test, but the whole text is not one JSON document.
        QTest::newRow("object on a later line") << QByteArray("junk\n{}") << "not valid JSON";
        QTest::newRow("invalid UTF-8 inside") << QByteArray("{\"name\":\"\xfe\"}") << "not valid JSON";
        QTest::newRow("recipient a number") << QByteArray(R"({"user":7})") << "$.user: expected a text";
    }
    void personalFailures()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, error);
        // Only the recipient row contains "user", so it goes to AddrInfo and every other row to
        // UserInfo.
        const auto decoded =
            input.contains("user") ? AddrInfo::decode(view(input)).error() : UserInfo::decode(view(input)).error();
        QVERIFY2(decoded.startsWith(error), qPrintable(decoded));
    }

    // Kinds 0 to 4 have their own names and pictures; any other kind, negative included, falls
    // back to a generic name and the self-service picture.
    void cardSummaries_data()
    {
        QTest::addColumn<qint64>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("svg");
        QTest::newRow("self-service") << qint64(0) << "自助卡"
                                      << "assets/svgs/card_ai.svg";
        QTest::newRow("follow-up") << qint64(1) << "随访单"
                                   << "assets/svgs/card_cale.svg";
        QTest::newRow("doctor") << qint64(2) << "医生单"
                                << "assets/svgs/card_dr.svg";
        QTest::newRow("device") << qint64(3) << "设备"
                                << "assets/svgs/card_plug.svg";
        QTest::newRow("institution") << qint64(4) << "机构"
                                     << "assets/svgs/card_shop.svg";
        QTest::newRow("kind 7") << qint64(7) << "健康卡"
                                << "assets/svgs/card_ai.svg";
        QTest::newRow("negative kind") << qint64(-1) << "健康卡"
                                       << "assets/svgs/card_ai.svg";
    }
    void cardSummaries()
    {
        QFETCH(qint64, kind);
        QFETCH(QString, name);
        QFETCH(QString, svg);
        quser::CardInfo card;
        // Fields set on the protobuf message, with only the kind varied by row.
        card.set_btp(kind);
        card.set_title("体检");
        card.set_author("李医生");
        card.set_share(2);
        // Built in local time and checked as "15:05:09", so cardTime shows the time of day in the
        // local zone of whatever machine runs the test.
        const qint64 stamp = QDateTime(QDate(2024, 5, 1), QTime(15, 5, 9), Qt::LocalTime).toSecsSinceEpoch();
        card.set_createat(stamp);
        const HDCardModel model = HDCardModel::fromPb(card);
        QCOMPARE(model.kind, kind);
        QCOMPARE(model.time, stamp);
        QCOMPARE(model.share, 2);
        QCOMPARE(model.title, QStringLiteral("体检"));
        QCOMPARE(model.author, QStringLiteral("李医生"));
        QCOMPARE(model.cardName(), name);
        QCOMPARE(model.cardSvg(), svg);
        QCOMPARE(model.cardTime(), QStringLiteral("15:05:09"));
        // kindName has no fallback: outside 0 to 4 it is empty, while cardName gives the generic
        // name.
        QCOMPARE(HDCardModel::kindName(kind), kind >= 0 && kind <= 4 ? name : QString());
        // The picture ships with the console.
        QVERIFY(QFile::exists(qEnvironmentVariable("QEL_SOURCE_DIR") + "/" + svg));
    }
};

QEL_TEST_GUILESS_MAIN(TestHealthRecords)
#include "tst_health_records.moc"
