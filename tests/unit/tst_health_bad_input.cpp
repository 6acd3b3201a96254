// Garbage fed to every decoder of the health-data and personal records: each one answers with the
// whole record or an error, never a crash, an exception or half a record.
#include "models/awe_model.h"
#include "models/hd_due_model.h"
#include "models/topic_model.h"
#include "models/user_info.h"
#include "support/test_env.h"

#include <QDirIterator>
#include <QRandomGenerator>
#include <QtTest>

#include <functional>

namespace {

std::string_view view(const QByteArray &bytes)
{
    return std::string_view(bytes.constData(), size_t(bytes.size()));
}

struct Outcome {
    bool ok = false;
    QString error;
    std::string encoded; // for records with an encoder
};

struct DecoderCase {
    const char *name;
    std::function<Outcome(std::string_view)> decode;
};

template <class T>
Outcome outcome(const Decoded<T> &decoded)
{
    Outcome out{decoded.ok(), decoded.error(), {}};
    if constexpr (requires(const T &t) { t.encode(); }) {
        if (decoded.ok())
            out.encoded = decoded->encode();
    }
    return out;
}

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
    const Outcome out = decoder.decode(text);
    if (!out.ok) {
        QVERIFY2(!out.error.isEmpty(), decoder.name);
        return;
    }
    QVERIFY(out.error.isEmpty());
    if (out.encoded.empty())
        return;
    // What was read is written in a form that reads back to the same text.
    const Outcome again = decoder.decode(out.encoded);
    QVERIFY2(again.ok, qPrintable(QString::fromUtf8(decoder.name) + ": " + again.error));
    QCOMPARE(again.encoded, out.encoded);
}

const QByteArray kTopics = R"([{"id":"1","tp":0,"title":"基本","awes":[{"id":"1","tp":0,"title":"吸烟",)"
                           R"("opts":[{"op":"0","ex":"2","title":"是"},{"op":"1","title":"否"}]},)"
                           R"({"id":"2","tp":1,"title":"血糖","unit":"mmol/L","range":"3.9-6.1"}],"filter":{}},)"
                           R"({"id":"2","tp":1,"title":"吸烟者","awes":[{"id":"3","tp":2,"title":"年数"}],)"
                           R"("filter":{"age":"18-60","gender":true,"first":false}}])";
const QByteArray kDue = R"({"user":{"uid":7,"qid":"q","acct":"138","nick":"阿明","ship":"本人","gender":1,)"
                        R"("birth":631152000,"name":"王明","idtp":0,"idno":"110","addr":"北京"},)"
                        R"("lib":[{"id":"1","tp":1,"title":"血压","data":120.5,"unit":"mmHg"},)"
                        R"({"id":"2","tp":3,"title":"照片","data":[{"file":"1.jpg"},{"file":"2.jpg"}]}]})";
const QByteArray kUser = R"({"name":"张三","birth":946656000,"idtp":1,"idno":"E1","addr":"上海","lictp":0})";

} // namespace

class TestHealthBadInput : public QObject {
    Q_OBJECT
private slots:
    void garbage_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("plain text") << QByteArray("hello world");
        QTest::newRow("lone brace") << QByteArray("{");
        QTest::newRow("lone bracket") << QByteArray("[");
        QTest::newRow("number") << QByteArray("42");
        QTest::newRow("text value") << QByteArray("\"[]\"");
        QTest::newRow("true") << QByteArray("true");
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
        QTest::newRow("huge exponent") << QByteArray(R"([{"data":1e999999999999}])");
        QTest::newRow("long digits") << QByteArray("[{\"data\":" + QByteArray(100000, '9') + "}]");
        QTest::newRow("deep arrays") << QByteArray(200000, '[');
        QTest::newRow("deep objects") << QByteArray("{\"a\":").repeated(100000) + "1" + QByteArray(100000, '}');
        QTest::newRow("deep answer") << QByteArray(R"([{"data":)") + QByteArray(70, '[') + QByteArray(70, ']') + "}]";
        QTest::newRow("unbalanced closers") << QByteArray(100000, ']');
        QTest::newRow("huge text value") << QByteArray("[{\"title\":\"") + QByteArray(1 << 20, 'x') + "\"}]";
        QTest::newRow("huge unterminated text") << QByteArray("[{\"title\":\"") + QByteArray(1 << 20, '\\');
        QTest::newRow("many questions of wrong kind") << "[" + QByteArray(R"({"tp":"0"},)").repeated(50000) + "{}]";
    }
    void garbage()
    {
        QFETCH(QByteArray, text);
        for (const DecoderCase &decoder : decoders())
            checkOne(decoder, view(text));
        // Garbage that reaches the strict readers fails there, never passes as a record.
        if (!text.startsWith('{') && !text.startsWith('[')) {
            QVERIFY(!AwesModel::decode(view(text)).ok());
            QVERIFY(!TopicsModel::decode(view(text)).ok());
            QVERIFY(!HdDueModel::decode(view(text)).ok());
        }
    }

    // Readers of single values refuse every shape but an object, and throw nothing.
    void wrongShapes()
    {
        const QList<OrderedJson> shapes{OrderedJson(),     OrderedJson(true),         OrderedJson(1),
                                        OrderedJson(1.5),  OrderedJson("t"),          OrderedJson::array(),
                                        OrderedJson(-2LL), OrderedJson::array({1, 2})};
        for (const OrderedJson &shape : shapes) {
            QVERIFY(!AweModel::fromJson(shape).ok());
            QVERIFY(!TopicModel::fromJson(shape).ok());
            QVERIFY(!FilterModel::fromJson(shape).ok());
            QVERIFY(!HDUserModel::fromJson(shape).ok());
            QVERIFY(AweModel::fromJson(shape).error().startsWith("$: expected an object"));
        }
        QVERIFY(FilterModel::fromJson(OrderedJson::object()).ok());
    }

    void bigValidRecordsSurvive()
    {
        QByteArray text = "[";
        for (int i = 0; i < 20000; ++i)
            text += "{\"id\":\"" + QByteArray::number(i) + "\",\"tp\":0,\"title\":\"问题\",\"opts\":[]},";
        text.chop(1);
        text += "]";
        const auto decoded = AwesModel::decode(view(text));
        QVERIFY(decoded.ok());
        QCOMPARE(decoded->list->size(), 20000);
        QCOMPARE(QByteArray::fromStdString(decoded->encode()), text);
    }

    // The fuzzers' saved inputs, replayed through every decoder.
    void fuzzCorpus()
    {
        const QString root = qEnvironmentVariable("QEL_SOURCE_DIR") + QStringLiteral("/fuzz/corpus");
        QDirIterator files(root, QDir::Files, QDirIterator::Subdirectories);
        int count = 0;
        while (files.hasNext()) {
            QFile file(files.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray text = file.readAll();
            for (const DecoderCase &decoder : decoders()) {
                checkOne(decoder, view(text));
                if (QTest::currentTestFailed())
                    qWarning() << "corpus file:" << file.fileName();
                QVERIFY(!QTest::currentTestFailed());
            }
            ++count;
        }
        QVERIFY2(count > 0, qPrintable(root));
    }

    // Random damage to valid records: every outcome keeps the promises above.
    void mutatedRecords_data()
    {
        QTest::addColumn<QByteArray>("seed");
        QTest::newRow("questionnaire") << kTopics;
        QTest::newRow("filled questionnaire") << kDue;
        QTest::newRow("personal details") << kUser;
    }
    void mutatedRecords()
    {
        QFETCH(QByteArray, seed);
        for (const DecoderCase &decoder : decoders())
            checkOne(decoder, view(seed));
        static const QByteArray interesting =
            QByteArray("{}[]\",:0123456789.-eE\\ntrufalsn") + QByteArray("\0\xff\xc3\xa9 \t\r\n", 8);
        QRandomGenerator random(quint32(qHash(seed)));
        int decodedOk = 0;
        for (int round = 0; round < 2000; ++round) {
            QByteArray text = seed;
            const int edits = 1 + random.bounded(4);
            for (int e = 0; e < edits && !text.isEmpty(); ++e) {
                const int at = random.bounded(text.size());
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
            decodedOk += AwesModel::decode(view(text)).ok() + TopicsModel::decode(view(text)).ok() +
                         HdDueModel::decode(view(text)).ok();
        }
        // Most edits break the record; some leave it readable, so both paths ran.
        QVERIFY(decodedOk > 0);
    }
};

QEL_TEST_GUILESS_MAIN(TestHealthBadInput)
#include "tst_health_bad_input.moc"
