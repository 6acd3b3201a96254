// Garbage fed to every decoder of the health-data and personal records: each one answers with the
// whole record or an error, never a crash, an exception or half a record.
#include "models/awe_model.h"
#include "models/hd_due_model.h"
#include "models/requ_records.h"
#include "models/topic_model.h"
#include "models/user_info.h"
#include "support/test_env.h"

#include <QDirIterator>
#include <QRandomGenerator>
#include <QtTest>

#include <functional>

namespace {

// Borrows the bytes without copying; the length comes from the array and not from a terminator, so
// inputs with NUL bytes inside, as in the "NUL bytes" rows, reach the decoders whole.
std::string_view view(const QByteArray &bytes)
{
    return std::string_view(bytes.constData(), size_t(bytes.size()));
}

// The common result of every decoder, so checkOne can judge all record types the same way; encoded
// stays empty when the decode failed or the type has no encode().
struct Outcome {
    bool ok = false;
    QString error;
    std::string encoded; // for records with an encoder
};

// One decoder under test: name labels failure messages, and decode runs the type's static decode
// on a text and reduces its result to an Outcome.
struct DecoderCase {
    const char *name;
    std::function<Outcome(std::string_view)> decode;
};

// Reduces any Decoded<T> to an Outcome; the round-trip text is produced only for a successful
// decode of a type that has an encode() member.
template <class T>
Outcome outcome(const Decoded<T> &decoded)
{
    // The error text is copied even on success, because checkOne requires it to be empty then.
    Outcome out{decoded.ok(), decoded.error(), {}};
    // The requires-expression is evaluated at compile time, so for types without encode() the call
    // below is never instantiated and the template still compiles for them.
    if constexpr (requires(const T &t) { t.encode(); }) {
        if (decoded.ok())
            out.encoded = decoded->encode();
    }
    return out;
}

// Built once on first use as a function-local static and shared by every test; these five record
// types, in this order, are what garbage, fuzzCorpus and mutatedRecords feed.
const QList<DecoderCase> &decoders()
{
    static const QList<DecoderCase> all{
        {"AwesModel", [](std::string_view t) { return outcome(AwesModel::decode(t)); }},
        {"TopicsModel", [](std::string_view t) { return outcome(TopicsModel::decode(t)); }},
        {"HdDueModel", [](std::string_view t) { return outcome(HdDueModel::decode(t)); }},
        {"UserInfo", [](std::string_view t) { return outcome(UserInfo::decode(t)); }},
        {"AddrInfo", [](std::string_view t) { return outcome(AddrInfo::decode(t)); }},
    };
    return all;
}

// Checks the promises every decoder makes for one input.
void checkOne(const DecoderCase &decoder, std::string_view text)
{
    // A failure must carry a non-empty message and a success none; a failed QVERIFY here returns
    // only from checkOne, not from the calling test slot.
    const Outcome out = decoder.decode(text);
    if (!out.ok) {
        QVERIFY2(!out.error.isEmpty(), decoder.name);
        return;
    }
    QVERIFY(out.error.isEmpty());
    // An empty encoded text means there is no encoder to check, so the round trip is skipped.
    if (out.encoded.empty())
        return;
    // What was read is written in a form that reads back to the same text.
    const Outcome again = decoder.decode(out.encoded);
    QVERIFY2(again.ok, qPrintable(QString::fromUtf8(decoder.name) + ": " + again.error));
    QCOMPARE(again.encoded, out.encoded);
}

// The export reads Due and Addr texts quickly where it can (models/requ_records.h): whatever the
// text, that reading answers what the strict decoders answer, value for value and error for error.
struct RecordReaders {
    // Left as constructed, so it takes its quick path where it can; checkRecordReading asserts
    // that it is still in fast mode.
    RequRecords fast;
    // The reference reader: switched to the strict decoders in the constructor, so every answer of
    // fast is compared with this one.
    RequRecords strict;
    RecordReaders() { strict.useStrictOnly(); }
};

// One pair for the whole run, so the fastReads() counter keeps growing across calls;
// recordReadingAgrees therefore compares the count before and after each single read rather than
// any absolute value.
RecordReaders &readers()
{
    static RecordReaders r;
    return r;
}

// Turns a record's fields into one comparable text: each text is percent-encoded, so a '|' inside
// a value becomes %7C and cannot pass for a separator, and an absent number is written "-". With
// texts {"a|b"} and numbers {7, none} the result is a%7Cb|7|-. Texts and numbers sit in fixed
// positions, so two readers give equal texts only if every field agrees.
QString fieldsText(std::initializer_list<std::string_view> texts, std::initializer_list<std::optional<std::int64_t>> numbers)
{
    QStringList parts;
    for (const std::string_view t : texts) // byte for byte (reading UTF-8 would drop a leading mark)
        parts << QString::fromLatin1(QByteArray(t.data(), qsizetype(t.size())).toPercentEncoding());
    for (const auto &n : numbers)
        parts << (n ? QString::number(*n) : QStringLiteral("-"));
    return parts.join(QLatin1Char('|'));
}

// Distinguishes three answers: a failure, written with its full message so both readers must fail
// with the same words; a successful read that found no record, written "none"; and the fields in a
// fixed order, texts first, then gender and birth.
QString dueText(const Decoded<std::optional<DueFields>> &d)
{
    if (!d)
        return QStringLiteral("error ") + d.error();
    if (!*d)
        return QStringLiteral("none");
    const DueFields &f = **d;
    return fieldsText({f.acct, f.nick, f.ship, f.name, f.idno, f.addr}, {f.gender, f.birth});
}

// Address reads have no "none" case, so only the failure message or the four text fields are
// compared.
QString addrText(const Decoded<AddrFields> &d)
{
    if (!d)
        return QStringLiteral("error ") + d.error();
    return fieldsText({d->user, d->mobile, d->city, d->road}, {});
}

// Compares the quick and the strict reader on the same text for both record kinds, value for value
// and message for message.
void checkRecordReading(std::string_view text)
{
    RecordReaders &r = readers();
    // Without this check a reader that had dropped to strict-only mode would be compared with
    // itself, and every comparison below would pass whatever the quick path does.
    QVERIFY(r.fast.fast());
    QCOMPARE(dueText(r.fast.due(text)), dueText(r.strict.due(text)));
    QCOMPARE(addrText(r.fast.addr(text)), addrText(r.strict.addr(text)));
}

// Valid seed records for mutatedRecords: a two-topic questionnaire whose first topic holds a
// choice question with options and an indicator question, and whose second topic sets every filter
// condition.
const QByteArray kTopics = R"([{"id":"1","tp":0,"title":"基本","awes":[{"id":"1","tp":0,"title":"吸烟",)"
                           R"("opts":[{"op":"0","ex":"2","title":"是"},{"op":"1","title":"否"}]},)"
                           R"({"id":"2","tp":1,"title":"血糖","unit":"mmol/L","range":"3.9-6.1"}],"filter":{}},)"
                           R"({"id":"2","tp":1,"title":"吸烟者","awes":[{"id":"3","tp":2,"title":"年数"}],)"
                           R"("filter":{"age":"18-60","gender":true,"first":false}}])";
// A filled questionnaire: a beneficiary with every field, an answer that is a real number, and a
// picture answer that is a list of files.
const QByteArray kDue = R"({"user":{"uid":7,"qid":"q","acct":"138","nick":"阿明","ship":"本人","gender":1,)"
                        R"("birth":631152000,"name":"王明","idtp":0,"idno":"110","addr":"北京"},)"
                        R"("lib":[{"id":"1","tp":1,"title":"血压","data":120.5,"unit":"mmHg"},)"
                        R"({"id":"2","tp":3,"title":"照片","data":[{"file":"1.jpg"},{"file":"2.jpg"}]}]})";
// Personal details with identity fields and a licence type, the seed shaped like a UserInfo text.
const QByteArray kUser = R"({"name":"张三","birth":946656000,"idtp":1,"idno":"E1","addr":"上海","lictp":0})";

} // namespace

// Each private slot is one QtTest test; a slot named X_data supplies the rows that X runs with,
// one run per row.
class TestHealthBadInput : public QObject {
    Q_OBJECT
private slots:
    // Rows of broken syntax, wrong top-level shapes, bad encodings, JSON extensions such as
    // comments, single quotes and NaN, and sizes meant to exhaust recursion, memory or time.
    void garbage_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("plain text") << QByteArray("hello world");
        QTest::newRow("lone brace") << QByteArray("{");
        QTest::newRow("lone bracket") << QByteArray("[");
        QTest::newRow("number") << QByteArray("42");
        QTest::newRow("text value") << QByteArray("\"[]\"");
        QTest::newRow("true") << QByteArray("true");
        // The explicit length keeps the NUL, since the const char* constructor alone would stop at
        // it.
        QTest::newRow("NUL bytes") << QByteArray("[\0]", 3);
        QTest::newRow("NUL before JSON") << QByteArray("\0{}", 3);
        QTest::newRow("byte order mark") << QByteArray("\xef\xbb\xbf[]");
        QTest::newRow("invalid UTF-8 outside texts") << QByteArray("[\xff]");
        QTest::newRow("invalid UTF-8 in a key") << QByteArray("{\"\xc3\":1}");
        QTest::newRow("array of everything") << QByteArray(R"([null,true,1,-1,1.5,"x",[],{}])");
        QTest::newRow("objects of wrong values")
            << QByteArray(R"([{"id":{},"tp":[],"title":null,"opts":[null],"awes":7,"filter":"x"}])");
        QTest::newRow("object of wrong values")
            << QByteArray(R"({"user":7,"lib":"x","name":[],"birth":{},"mobile":false})");
        QTest::newRow("duplicate keys") << QByteArray(R"([{"id":"a","id":"b","tp":1,"tp":"x"}])");
        QTest::newRow("comments") << QByteArray("[/* c */{}]");
        QTest::newRow("single quotes") << QByteArray("[{'id':'a'}]");
        QTest::newRow("NaN") << QByteArray(R"([{"data":NaN}])");
        // An exponent far past the range of a double.
        QTest::newRow("huge exponent") << QByteArray(R"([{"data":1e999999999999}])");
        // A single number of 100000 digits.
        QTest::newRow("long digits") << QByteArray("[{\"data\":" + QByteArray(100000, '9') + "}]");
        // 200000 open brackets, never closed, far past the 64-level nesting limit that the
        // decoders report.
        QTest::newRow("deep arrays") << QByteArray(200000, '[');
        // 100000 nested objects, all closed, so only the depth is wrong.
        QTest::newRow("deep objects") << QByteArray("{\"a\":").repeated(100000) + "1" + QByteArray(100000, '}');
        // 70 levels inside an answer, past the 64-level limit although the answer itself is
        // free-form JSON.
        QTest::newRow("deep answer") << QByteArray(R"([{"data":)") + QByteArray(70, '[') + QByteArray(70, ']') + "}]";
        QTest::newRow("unbalanced closers") << QByteArray(100000, ']');
        QTest::newRow("huge text value") << QByteArray("[{\"title\":\"") + QByteArray(1 << 20, 'x') + "\"}]";
        // 1 << 20 = 1048576 backslashes: they pair up into escaped backslashes, so the text value
        // never ends and no closing quote is found.
        QTest::newRow("huge unterminated text") << QByteArray("[{\"title\":\"") + QByteArray(1 << 20, '\\');
        // 50000 questions whose tp is a text, 11 bytes each, so a decoder must refuse a large
        // input made of many equally wrong elements.
        QTest::newRow("many questions of wrong kind") << "[" + QByteArray(R"({"tp":"0"},)").repeated(50000) + "{}]";
    }
    // Every decoder and both record readers see each row; checkOne fails the row on any outcome
    // that breaks the promises, not only on a crash.
    void garbage()
    {
        QFETCH(QByteArray, text);
        for (const DecoderCase &decoder : decoders())
            checkOne(decoder, view(text));
        checkRecordReading(view(text));
        // Garbage that reaches the strict readers fails there, never passes as a record.
        if (!text.startsWith('{') && !text.startsWith('[')) {
            // Texts that cannot start an array or object must fail the three list and object
            // decoders; UserInfo and AddrInfo are left out because they answer such texts with an
            // empty record, as tst_health_records shows.
            QVERIFY(!AwesModel::decode(view(text)).ok());
            QVERIFY(!TopicsModel::decode(view(text)).ok());
            QVERIFY(!HdDueModel::decode(view(text)).ok());
        }
    }

    // Readers of single values refuse every shape but an object, and throw nothing.
    void wrongShapes()
    {
        // Null, boolean, integer, real, text, empty and non-empty arrays, and a negative integer:
        // every JSON kind but an object.
        const QList<OrderedJson> shapes{OrderedJson(),     OrderedJson(true),         OrderedJson(1),
                                        OrderedJson(1.5),  OrderedJson("t"),          OrderedJson::array(),
                                        OrderedJson(-2LL), OrderedJson::array({1, 2})};
        for (const OrderedJson &shape : shapes) {
            QVERIFY(!AweModel::fromJson(shape).ok());
            QVERIFY(!TopicModel::fromJson(shape).ok());
            QVERIFY(!FilterModel::fromJson(shape).ok());
            QVERIFY(!HDUserModel::fromJson(shape).ok());
            // The path "$" names the value passed in, since the wrong shape is at the root.
            QVERIFY(AweModel::fromJson(shape).error().startsWith("$: expected an object"));
        }
        // The counter-check: an empty object passes, because every filter condition is optional,
        // so the refusals above are of the shape and not of all input.
        QVERIFY(FilterModel::fromJson(OrderedJson::object()).ok());
    }

    void bigValidRecordsSurvive()
    {
        // Built in the encoder's own form, compact with keys id, tp, title, opts, so encode must
        // give back exactly these bytes.
        QByteArray text = "[";
        for (int i = 0; i < 20000; ++i)
            text += "{\"id\":\"" + QByteArray::number(i) + "\",\"tp\":0,\"title\":\"问题\",\"opts\":[]},";
        // Drops the comma after the last question.
        text.chop(1);
        text += "]";
        const auto decoded = AwesModel::decode(view(text));
        QVERIFY(decoded.ok());
        // list is optional; it is present because the text was not empty.
        QCOMPARE(decoded->list->size(), 20000);
        QCOMPARE(QByteArray::fromStdString(decoded->encode()), text);
    }

    // Texts where a quick reader could part from the strict decoders: equal keys, nulls, the edges
    // of integers and of nesting, escapes, bytes that are not UTF-8, and the address test.
    void recordReadingAgrees_data()
    {
        // Each row carries a text and whether the quick path, not the strict fallback, should
        // answer each of the two reads.
        QTest::addColumn<QByteArray>("text");
        // Whether the module reads it as a Due text, as an address, rather than declining.
        QTest::addColumn<bool>("dueQuickly");
        QTest::addColumn<bool>("addrQuickly");
        // The object, the lib array and the question add three levels to those of the answer, so
        // deep(61) is 64 levels in all and deep(62) is 65.
        const auto deep = [](int levels) {
            return QByteArray(R"({"lib":[{"data":)") + QByteArray(levels, '[') + QByteArray(levels, ']') + "}]}";
        };
        // A beneficiary that is an object makes the address read decline, while the Due read is
        // answered quickly; texts without a user key are read quickly as both.
        QTest::newRow("due") << kDue << true << false;
        QTest::newRow("empty beneficiary") << QByteArray(R"({"user":{}})") << true << false;
        QTest::newRow("no beneficiary key") << QByteArray(R"({"lib":[]})") << true << true;
        QTest::newRow("beneficiary null") << QByteArray(R"({"user":null,"lib":null})") << true << true;
        // With equal keys the last one counts in both readers; a later null or a later value of
        // the right type is still read quickly, a later value of the wrong type is not.
        QTest::newRow("the last of equal keys") << QByteArray(R"({"user":{"nick":"a","nick":"b"}})") << true << false;
        QTest::newRow("a later null") << QByteArray(R"({"user":{"nick":"a","nick":null}})") << true << false;
        QTest::newRow("a later value") << QByteArray(R"({"user":{"gender":"x","gender":2}})") << true << false;
        QTest::newRow("a later wrong type") << QByteArray(R"({"user":{"gender":2,"gender":"x"}})") << false << false;
        // The earlier user 7 is overridden by the object that follows, so the text reads quickly
        // as a Due text.
        QTest::newRow("equal beneficiaries") << QByteArray(R"({"user":7,"user":{"nick":"b"}})") << true << false;
        QTest::newRow("beneficiary not an object") << QByteArray(R"({"user":[]})") << false << false;
        QTest::newRow("qid a number") << QByteArray(R"({"user":{"qid":5}})") << false << false;
        // The two ends of a signed 64-bit integer are read quickly; one past either end, or past
        // 64 bits, is declined and left to the strict decoders.
        QTest::newRow("largest integer") << QByteArray(R"({"user":{"birth":9223372036854775807}})") << true << false;
        QTest::newRow("smallest integer") << QByteArray(R"({"user":{"birth":-9223372036854775808}})") << true << false;
        QTest::newRow("integer past 63 bits") << QByteArray(R"({"user":{"birth":9223372036854775808}})") << false << false;
        QTest::newRow("integer below 63 bits") << QByteArray(R"({"user":{"birth":-9223372036854775809}})") << false << false;
        QTest::newRow("integer past 64 bits") << QByteArray(R"({"user":{"birth":18446744073709551616}})") << false << false;
        QTest::newRow("minus zero") << QByteArray(R"({"user":{"birth":-0}})") << true << false;
        // A number with a point or an exponent is not taken quickly as an integer, even when its
        // value is whole.
        QTest::newRow("real for an integer") << QByteArray(R"({"user":{"gender":1.0}})") << false << false;
        QTest::newRow("exponent for an integer") << QByteArray(R"({"user":{"gender":1e0}})") << false << false;
        // 1e400 is past the range of a double and 30 digits past that of a 64-bit integer; both
        // are declined.
        QTest::newRow("answer past the reals") << QByteArray(R"({"lib":[{"data":1e400}]})") << false << false;
        QTest::newRow("answer of many digits")
            << QByteArray(R"({"lib":[{"data":123456789012345678901234567890}]})") << false << false;
        QTest::newRow("answers of every kind")
            << QByteArray(R"({"lib":[{"data":[1,-1.5,"x",true,null,{"a":{}}]},{"data":"t"},{}]})") << true << false;
        // Wrong values inside a question decline the Due read, yet these texts, having no user
        // key, are still read quickly as addresses.
        QTest::newRow("question of the wrong kind") << QByteArray(R"({"lib":[{"tp":"1"}]})") << false << true;
        QTest::newRow("options not a list") << QByteArray(R"({"lib":[{"opts":{}}]})") << false << true;
        QTest::newRow("option not an object") << QByteArray(R"({"lib":[{"opts":[1]}]})") << false << true;
        QTest::newRow("option title a number") << QByteArray(R"({"lib":[{"opts":[{"title":1}]}]})") << false << true;
        // Null options and unit count as absent and are read quickly.
        QTest::newRow("options null") << QByteArray(R"({"lib":[{"opts":null,"unit":null}]})") << true << true;
        QTest::newRow("list not an array") << QByteArray(R"({"lib":{}})") << false << true;
        QTest::newRow("not an object") << QByteArray(R"([{"user":{}}])") << false << false;
        // Exactly at the nesting limit is read quickly; one level more is declined by both reads.
        QTest::newRow("nested 64 deep") << deep(61) << true << true;
        QTest::newRow("nested 65 deep") << deep(62) << false << false;
        // An escaped key, escaped text and an escaped NUL inside a text are read quickly; escaped
        // UTF-16 halves, paired or lone, are declined.
        QTest::newRow("escaped key") << QByteArray(R"({"user":{"n\u0069ck":"\u963f\u660e"}})") << true << false;
        QTest::newRow("escaped NUL") << QByteArray(R"({"user":{"nick":"a\u0000b"}})") << true << false;
        QTest::newRow("escaped pair") << QByteArray(R"({"user":{"nick":"\ud83d\ude00"}})") << false << false;
        QTest::newRow("lone high half") << QByteArray(R"({"user":{"nick":"\ud800"}})") << false << false;
        QTest::newRow("lone low half") << QByteArray(R"({"user":{"nick":"\udc00x"}})") << false << false;
        // Raw control bytes and malformed UTF-8, whether cut short, overlong, an encoded surrogate
        // half or above U+10FFFF, are declined.
        QTest::newRow("raw control byte") << QByteArray("{\"user\":{\"nick\":\"a\x01\"}}") << false << false;
        QTest::newRow("cut UTF-8") << QByteArray("{\"user\":{\"nick\":\"\xe9\x98\"}}") << false << false;
        QTest::newRow("overlong UTF-8") << QByteArray("{\"user\":{\"nick\":\"\xc0\xaf\"}}") << false << false;
        QTest::newRow("encoded half") << QByteArray("{\"user\":{\"nick\":\"\xed\xa0\x80\"}}") << false << false;
        QTest::newRow("past U+10FFFF") << QByteArray("{\"user\":{\"nick\":\"\xf4\x90\x80\x80\"}}") << false << false;
        // A byte order mark before the object is declined, while marks at the start of a text
        // value are read quickly; fieldsText compares such texts byte for byte so the marks are
        // not lost in the comparison.
        QTest::newRow("byte order mark") << QByteArray("\xef\xbb\xbf{}") << false << false;
        QTest::newRow("byte order mark starting a text")
            << QByteArray("{\"user\":{\"nick\":\"\xef\xbb\xbf\xef\xbb\xbf\xe9\x98\xbf\"}}") << true << false;
        QTest::newRow("byte order mark in a text") << QByteArray("{\"user\":\"a\xef\xbb\xbf\"}") << false << true;
        // Surrounding white space is fine for Due texts, but trailing text, a second object or a
        // trailing NUL is declined.
        QTest::newRow("white space around") << QByteArray(" \t\r\n{\"user\":{}} \n") << true << false;
        QTest::newRow("something after") << QByteArray(R"({"user":{}} x)") << false << false;
        QTest::newRow("two objects") << QByteArray(R"({}{})") << false << false;
        QTest::newRow("NUL after") << QByteArray("{}\0", 3) << false << false;
        // Address texts are read quickly only when the object starts the text and its braces nest
        // no deeper than three; as in the object test, braces inside texts count.
        QTest::newRow("address") << QByteArray(R"({"user":"王明","mobile":"139","city":"上海市","road":"1号"})") << false << true;
        QTest::newRow("address, the last of equal keys") << QByteArray(R"({"user":"a","user":"b"})") << false << true;
        QTest::newRow("address of the wrong type") << QByteArray(R"({"user":5})") << false << false;
        QTest::newRow("address with space before") << QByteArray(R"( {"user":"a"})") << false << false;
        QTest::newRow("address on a later line") << QByteArray("note\n{\"user\":\"a\"}") << false << false;
        QTest::newRow("address nested three") << QByteArray(R"({"a":{"b":{}},"user":"x"})") << false << true;
        QTest::newRow("address nested four") << QByteArray(R"({"a":{"b":{"c":{}}},"user":"x"})") << false << false;
        QTest::newRow("brace inside a text") << QByteArray("{\"user\":\"}\"}") << false << false;
        QTest::newRow("open brace inside a text") << QByteArray("{\"user\":\"{\"}") << false << false;
        QTest::newRow("plain text") << QByteArray("送到门卫") << false << false;
    }
    // Agreement is checked first; the counter then shows which kind of read the quick path
    // answered.
    void recordReadingAgrees()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, dueQuickly);
        QFETCH(bool, addrQuickly);
        RecordReaders &r = readers();
        checkRecordReading(view(text));
        // The module reads the common records itself and declines what it must leave to the
        // strict decoders.
        int before = r.fast.fastReads();
        (void)r.fast.due(view(text));
        // An increase means the quick path answered this read; its result was already compared
        // with the strict one above.
        QCOMPARE(r.fast.fastReads() > before, dueQuickly);
        before = r.fast.fastReads();
        (void)r.fast.addr(view(text));
        QCOMPARE(r.fast.fastReads() > before, addrQuickly);
    }

    // The fuzzers' saved inputs, replayed through every decoder.
    void fuzzCorpus()
    {
        // When the directory is missing or empty the loop below runs zero times and the final
        // check fails, naming the path.
        const QString root = qEnvironmentVariable("QEL_SOURCE_DIR") + QStringLiteral("/fuzz/corpus");
        // Walks every file under the corpus, subdirectories included.
        QDirIterator files(root, QDir::Files, QDirIterator::Subdirectories);
        int count = 0;
        while (files.hasNext()) {
            QFile file(files.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray text = file.readAll();
            for (const DecoderCase &decoder : decoders()) {
                checkOne(decoder, view(text));
                // A failed QVERIFY inside checkOne returns only from checkOne, so the slot asks
                // QTest whether the test has failed, names the file that caused it, then stops.
                if (QTest::currentTestFailed())
                    qWarning() << "corpus file:" << file.fileName();
                QVERIFY(!QTest::currentTestFailed());
            }
            checkRecordReading(view(text));
            if (QTest::currentTestFailed())
                qWarning() << "corpus file:" << file.fileName();
            QVERIFY(!QTest::currentTestFailed());
            ++count;
        }
        // Keeps an empty corpus from passing without any input having been read.
        QVERIFY2(count > 0, qPrintable(root));
    }

    // Random damage to valid records: every outcome keeps the promises above.
    void mutatedRecords_data()
    {
        // Four valid seeds, one per record shape; each is mutated 2000 times.
        QTest::addColumn<QByteArray>("seed");
        QTest::newRow("questionnaire") << kTopics;
        QTest::newRow("filled questionnaire") << kDue;
        QTest::newRow("personal details") << kUser;
        QTest::newRow("address") << QByteArray(R"({"user":"王明","mobile":"139","city":"上海市","road":"南京东路1号"})");
    }
    void mutatedRecords()
    {
        QFETCH(QByteArray, seed);
        // The unmutated seed must keep the promises too.
        for (const DecoderCase &decoder : decoders())
            checkOne(decoder, view(seed));
        // Bytes that most often change how JSON is read: punctuation, digits, signs and exponents,
        // the letters of literals and escapes, and eight raw bytes including NUL and non-ASCII
        // ones, given with an explicit length so the NUL is kept.
        static const QByteArray interesting =
            QByteArray("{}[]\",:0123456789.-eE\\ntrufalsn") + QByteArray("\0\xff\xc3\xa9 \t\r\n", 8);
        // Seeded from the seed text rather than the clock, so a row replays the same 2000 inputs
        // on every run and a failure can be reproduced.
        QRandomGenerator random(quint32(qHash(seed)));
        int decodedOk = 0;
        for (int round = 0; round < 2000; ++round) {
            QByteArray text = seed;
            // One to four edits per round, each at a random position.
            const int edits = 1 + random.bounded(4);
            // Removals may empty the text, and then no position can be drawn.
            for (int e = 0; e < edits && !text.isEmpty(); ++e) {
                const int at = random.bounded(text.size());
                // The four edits: overwrite one byte, insert one byte, remove one to eight bytes,
                // or duplicate up to fifteen bytes in place; a removal past the end just cuts the
                // text there, and a zero-length duplicate changes nothing.
                switch (random.bounded(4)) {
                case 0:
                    text[at] = interesting.at(random.bounded(interesting.size()));
                    break;
                case 1:
                    text.insert(at, interesting.at(random.bounded(interesting.size())));
                    break;
                case 2:
                    text.remove(at, 1 + random.bounded(8));
                    break;
                default:
                    text.insert(at, text.mid(at, random.bounded(16)));
                    break;
                }
            }
            for (const DecoderCase &decoder : decoders()) {
                checkOne(decoder, view(text));
                if (QTest::currentTestFailed())
                    qWarning() << "input:" << text.toPercentEncoding();
                QVERIFY(!QTest::currentTestFailed());
            }
            checkRecordReading(view(text));
            if (QTest::currentTestFailed())
                qWarning() << "input:" << text.toPercentEncoding();
            QVERIFY(!QTest::currentTestFailed());
            // Booleans add as 0 or 1, counting how many of the three list and object decoders
            // accepted this round's text.
            decodedOk += AwesModel::decode(view(text)).ok() + TopicsModel::decode(view(text)).ok() +
                         HdDueModel::decode(view(text)).ok();
        }
        // Most edits break the record; some leave it readable, so both paths ran.
        QVERIFY(decodedOk > 0);
    }
};

QEL_TEST_GUILESS_MAIN(TestHealthBadInput)
#include "tst_health_bad_input.moc"
