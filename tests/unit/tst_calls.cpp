// Every RPC of the four packages through a real TLS server, and the ways a call can fail.
#include "api/call_transport.h"
#include "api/fail_text.h"
#include "api/qel_cart.h"
#include "api/qel_cata.h"
#include "api/qel_shop.h"
#include "api/qel_user.h"
#include "i18n/translation.h"
#include "support/test_env.h"
#include "tls/cert_authority.h"
#include "utils/runtime_module.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/reflection.h>

#include <QFile>
#include <QSignalSpy>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <set>

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;

namespace {

// Gives every field a value of its own, nested and repeated ones included.
void fillSample(Message &m, int seed, int depth = 0)
{
    // Walks the message's fields through reflection and sets each string, int64 and message field
    // from a value built from the seed and the field number. Fields of other types are left unset.
    // Recursion stops at depth 2, so self-referencing message types still terminate. Two seeds
    // give different bytes for the same type, which the round-trip test relies on.
    const auto *d = m.GetDescriptor();
    const auto *r = m.GetReflection();
    for (int i = 0; i < d->field_count(); ++i) {
        const FieldDescriptor *f = d->field(i);
        // Worked value: seed 3 and field number 4 give v = 304. Field numbers stay below 100, so
        // seeds next to each other do not collide on the same field.
        const int v = seed * 100 + f->number();
        // Repeated fields get two entries, v and v + 1. For seed 3 and field 4, a repeated string
        // becomes "项目-304", "项目-305". Two nested elements are filled with seeds seed + 1 and seed
        // + 2, so they differ from each other.
        if (f->is_repeated()) {
            for (int k = 0; k < 2; ++k) {
                if (f->cpp_type() == FieldDescriptor::CPPTYPE_STRING)
                    r->AddString(&m, f, "项目-" + std::to_string(v + k));
                else if (f->cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE && depth < 2)
                    fillSample(*r->AddMessage(&m, f), seed + k + 1, depth + 1);
                else if (f->cpp_type() == FieldDescriptor::CPPTYPE_INT64)
                    r->AddInt64(&m, f, v + k);
            }
        } else if (f->cpp_type() == FieldDescriptor::CPPTYPE_STRING) {
            // Singular strings carry a non-ASCII prefix, so UTF-8 text is part of every round
            // trip.
            r->SetString(&m, f, "值-" + std::to_string(v));
        } else if (f->cpp_type() == FieldDescriptor::CPPTYPE_INT64) {
            // A field numbered 2 gets -1 instead of v. Every int64 field with that number
            // therefore carries a negative value, which protobuf encodes as a ten-byte varint.
            r->SetInt64(&m, f, f->number() == 2 ? -1 : v);
        } else if (f->cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE && depth < 2) {
            // A nested singular message is filled with seed + 1, within the same depth limit as
            // repeated messages.
            fillSample(*r->MutableMessage(&m, f), seed + 1, depth + 1);
        }
    }
}

// Erases the concrete request and response types of one RPC. With that, the descriptor check and
// the round trip can loop over all methods with one body.
struct RpcCase {
    // Method path in the "/package.Service/Method" form. everyMethodHasAnAccessor turns it into a
    // full method name.
    std::string path;
    // Sends the request through the accessor; answers the decoded response or the error text.
    std::function<std::pair<std::shared_ptr<Message>, QString>(const Message &)> send;
    // The factories return fresh, empty messages of the RPC's own types. Tests use them for
    // descriptor comparison and for sample filling.
    std::function<std::shared_ptr<Message>()> newRequest;
    std::function<std::shared_ptr<Message>()> newResponse;
};

// Builds one RpcCase. send copies the generic message into the concrete request type, so the
// Message it is given must be of that type; protobuf's CopyFrom requires matching types. send then
// waits for the accessor's call with runAwait. A failure yields a null message with the error
// text. A success yields a shared copy of the reply with an empty text.
#define RPC_CASE(Accessor, method, pkg, Req, Resp, path)                                                               \
    RpcCase                                                                                                            \
    {                                                                                                                  \
        path,                                                                                                          \
            [](const Message &m) -> std::pair<std::shared_ptr<Message>, QString> {                                     \
                pkg::Req req;                                                                                          \
                req.CopyFrom(m);                                                                                       \
                auto reply = runAwait(Accessor::to().method(req));                                                     \
                if (!reply)                                                                                            \
                    return {nullptr, reply.error().message};                                                           \
                return {std::make_shared<pkg::Resp>(*reply), QString()};                                               \
            },                                                                                                         \
            [] { return std::make_shared<pkg::Req>(); }, [] { return std::make_shared<pkg::Resp>(); }                  \
    }

// Lists 50 cases, one per RPC in the four packages. Each path must match the declared method name
// exactly, or everyMethodHasAnAccessor's set comparison fails.
std::vector<RpcCase> allCases()
{
    // The vector is rebuilt on each call. Its order decides which seed each case gets in
    // roundTripEveryRpc.
    return {
        RPC_CASE(QelShop, getACL, qshop, GetACLReq, BaseResp, "/qshop.Shop/GetACL"),
        RPC_CASE(QelShop, setACL, qshop, SetStrReq, BaseResp, "/qshop.Shop/SetACL"),
        RPC_CASE(QelShop, getActors, qshop, GetActorsReq, GetActorsResp, "/qshop.Shop/GetActors"),
        RPC_CASE(QelShop, addActor, qshop, AddActorReq, BaseResp, "/qshop.Shop/AddActor"),
        RPC_CASE(QelShop, delActor, qshop, IDReq, BaseResp, "/qshop.Shop/DelActor"),
        RPC_CASE(QelShop, getMyShop, qshop, KeyPageReq, GetShopsResp, "/qshop.Shop/GetMyShop"),
        RPC_CASE(QelShop, getShop, qshop, IDReq, GetShopResp, "/qshop.Shop/GetShop"),
        RPC_CASE(QelShop, addShop, qshop, ShopInfo, BaseResp, "/qshop.Shop/AddShop"),
        RPC_CASE(QelShop, setShop, qshop, ShopInfo, BaseResp, "/qshop.Shop/SetShop"),
        RPC_CASE(QelShop, delShop, qshop, IDReq, BaseResp, "/qshop.Shop/DelShop"),
        RPC_CASE(QelGoods, goodsShop, qshop, KeyPageReq, GetGoodssResp, "/qshop.Goods/GoodsShop"),
        RPC_CASE(QelGoods, goodsTop, qshop, TopGoodsReq, GetGoodssResp, "/qshop.Goods/GoodsTop"),
        RPC_CASE(QelGoods, getGoods, qshop, IDReq, GetGoodsResp, "/qshop.Goods/GetGoods"),
        RPC_CASE(QelGoods, addGoods, qshop, GoodsInfo, BaseResp, "/qshop.Goods/AddGoods"),
        RPC_CASE(QelGoods, setGoods, qshop, GoodsInfo, BaseResp, "/qshop.Goods/SetGoods"),
        RPC_CASE(QelGoods, setGoodsInt, qshop, SetIntReq, BaseResp, "/qshop.Goods/SetGoodsInt"),
        RPC_CASE(QelGoods, setGoodsStr, qshop, SetStrReq, BaseResp, "/qshop.Goods/SetGoodsStr"),
        RPC_CASE(QelGoods, delGoods, qshop, IDReq, BaseResp, "/qshop.Goods/DelGoods"),
        RPC_CASE(QelStar, getStars, qshop, KeyPageReq, GetStarsResp, "/qshop.Star/GetStars"),
        RPC_CASE(QelStar, delStar, qshop, IDReq, BaseResp, "/qshop.Star/DelStar"),
        RPC_CASE(QelUser, login, quser, LoginReq, LoginResp, "/quser.User/Login"),
        RPC_CASE(QelUser, regist, quser, RegistReq, LoginResp, "/quser.User/Regist"),
        RPC_CASE(QelUser, hasAcct, quser, AcctReq, FindUserResp, "/quser.User/HasAcct"),
        RPC_CASE(QelUser, authCode, quser, AuthCodeReq, BaseResp, "/quser.User/AuthCode"),
        RPC_CASE(QelUser, setPasswd, quser, SetPasswdReq, BaseResp, "/quser.User/SetPasswd"),
        RPC_CASE(QelUser, getUser, quser, IDReq, GetUserResp, "/quser.User/GetUser"),
        RPC_CASE(QelUser, getUsers, quser, KeyPageReq, GetUsersResp, "/quser.User/GetUsers"),
        RPC_CASE(QelUser, setUserInt, quser, SetIntReq, BaseResp, "/quser.User/SetUserInt"),
        RPC_CASE(QelCard, getCard, quser, IDReq, GetCardResp, "/quser.Card/GetCard"),
        RPC_CASE(QelCard, getCards, quser, KeyPageReq, GetCardsResp, "/quser.Card/GetCards"),
        RPC_CASE(QelCard, addCard, quser, CardInfo, BaseResp, "/quser.Card/AddCard"),
        RPC_CASE(QelCard, setCard, quser, CardInfo, BaseResp, "/quser.Card/SetCard"),
        RPC_CASE(QelCard, delCard, quser, IDReq, BaseResp, "/quser.Card/DelCard"),
        RPC_CASE(QelCata, getCata, qcata, CataReq, GetCataResp, "/qcata.Cata/GetCata"),
        RPC_CASE(QelCata, addCata, qcata, CataInfo, BaseResp, "/qcata.Cata/AddCata"),
        RPC_CASE(QelCata, setCata, qcata, CataInfo, BaseResp, "/qcata.Cata/SetCata"),
        RPC_CASE(QelCata, delCata, qcata, IDReq, BaseResp, "/qcata.Cata/DelCata"),
        RPC_CASE(QelCata, getAd, qcata, GetAdReq, GetAdResp, "/qcata.Cata/GetAd"),
        RPC_CASE(QelCata, getTags, qcata, TagReq, GetTagsResp, "/qcata.Cata/GetTags"),
        RPC_CASE(QelCata, addTag, qcata, TagInfo, BaseResp, "/qcata.Cata/AddTag"),
        RPC_CASE(QelCata, setTagInt, qcata, SetIntReq, BaseResp, "/qcata.Cata/SetTagInt"),
        RPC_CASE(QelCata, delTag, qcata, IDReq, BaseResp, "/qcata.Cata/DelTag"),
        RPC_CASE(QelMio, presign, qcata, MioReq, BaseResp, "/qcata.Mio/Presign"),
        RPC_CASE(QelMio, mioRemove, qcata, MioReq, BaseResp, "/qcata.Mio/MioRemove"),
        RPC_CASE(QelMio, getPrefix, qcata, GetPrefixReq, GetPrefixResp, "/qcata.Mio/GetPrefix"),
        RPC_CASE(QelCart, getKPI, qcart, GetKPIReq, GetKPIResp, "/qcart.Cart/GetKPI"),
        RPC_CASE(QelRequ, getRequByShop, qcart, KeyPageReq, GetRequsResp, "/qcart.Requ/GetRequByShop"),
        RPC_CASE(QelRequ, getRequRange, qcart, KeyPageReq, GetRequsResp, "/qcart.Requ/GetRequRange"),
        RPC_CASE(QelRequ, actRequ, qcart, ActInfo, BaseResp, "/qcart.Requ/ActRequ"),
        RPC_CASE(QelOxdo, getActLog, qcart, GetActLogReq, GetActLogResp, "/qcart.Oxdo/GetActLog"),
    };
}

int freePort()
{
    // Binds port 0 on loopback so the system picks a free port. It then gives up the listener,
    // leaving a port where nothing accepts, which the "closed port" row needs.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort(); // closed again when probe goes
}

// What answers a connection when something else than the backend listens at its address.
void answerWith(QTcpServer &server, QByteArray answer)
{
    // The handler is tied to the server's lifetime through the context argument. That is why
    // capturing the server by reference is enough. The loop drains every connection queued since
    // the last signal.
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&server, answer] {
        while (QTcpSocket *socket = server.nextPendingConnection()) {
            // Without an answer the connection is held open and nothing is said.
            if (answer.isEmpty())
                continue;
            // On the client's first bytes, it discards what was sent, writes the fixed answer and
            // starts closing. The client therefore sees a reply of the wrong kind rather than a
            // timeout.
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, answer] {
                socket->readAll();
                socket->write(answer);
                socket->disconnectFromHost();
            });
        }
    });
}

// A listener on loopback that accepts and stays silent, or answers with these bytes and closes.
class StrangerServer final : public QTcpServer {
public:
    // Listens on an OS-chosen loopback port. The test reads it back with serverPort() and points
    // the channel there.
    explicit StrangerServer(const QByteArray &answer)
    {
        listen(QHostAddress::LocalHost, 0);
        answerWith(*this, answer);
    }
};

// A web server over TLS with a certificate the console trusts, speaking HTTP/1.1 only.
class HttpsServer final : public QSslServer {
public:
    explicit HttpsServer(const QString &caFile)
    {
        const tls::PemPair ca = tls::makeAuthority("Web Authority", 2);
        const tls::PemPair cert = tls::makeServerCertificate(ca, {"localhost"}, {"127.0.0.1"}, 2);
        QFile file(caFile);
        if (file.open(QIODevice::WriteOnly))
            file.write(ca.certPem.data(), qint64(ca.certPem.size()));
        QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
        conf.setLocalCertificate(QSslCertificate(QByteArray::fromStdString(cert.certPem)));
        conf.setPrivateKey(QSslKey(QByteArray::fromStdString(cert.keyPem), QSsl::Ec));
        conf.setAllowedNextProtocols({QByteArrayLiteral("http/1.1")});
        conf.setPeerVerifyMode(QSslSocket::VerifyNone);
        setSslConfiguration(conf);
        listen(QHostAddress::LocalHost, 0);
        answerWith(*this, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    }
};

// Applications of about 1 KB each, in one answer of rows x 1 KB.
qcart::GetRequsResp applications(int rows)
{
    // Each row has a 1000-character due string plus an id and an sn, so it comes to a little over
    // 1 KB. The letter cycles with i % 26, so row 10239 is filled with 'v' (10239 % 26 = 21).
    qcart::GetRequsResp resp;
    for (int i = 0; i < rows; ++i) {
        auto *r = resp.add_data();
        r->set_id(i + 1);
        r->set_sn("R20260101-" + std::to_string(100000 + i));
        r->set_due(std::string(1000, char('a' + i % 26)));
    }
    return resp;
}

} // namespace

// One FakeBackend serves the whole test case. A new TestEnv is built for every test function after
// the backend's scripts are cleared. Scripted replies and recorded requests therefore never carry
// over from one test to the next.
class TestCalls : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<FakeBackend> m_backend;
    std::unique_ptr<TestEnv> m_env;

private slots:
    void initTestCase() { m_backend = std::make_unique<FakeBackend>(); }
    void init()
    {
        // Scripts are cleared before the environment is built, so nothing left over from a
        // previous function can answer its first call.
        m_backend->clearScripts();
        m_env = std::make_unique<TestEnv>(m_backend.get());
    }
    // Dropping the environment here means the next init() starts from a fresh TestEnv.
    void cleanup() { m_env.reset(); }
    void cleanupTestCase() { m_backend.reset(); }

    // Collects every method the generated descriptor pool declares for the four proto files, in
    // gRPC path form. It then checks that the case list covers exactly those methods, with
    // matching message types.
    void everyMethodHasAnAccessor()
    {
        std::set<std::string> declared;
        for (const char *file : {"qshop.proto", "quser.proto", "qcata.proto", "qcart.proto"}) {
            const auto *fd = google::protobuf::DescriptorPool::generated_pool()->FindFileByName(file);
            QVERIFY(fd);
            for (int s = 0; s < fd->service_count(); ++s)
                for (int m = 0; m < fd->service(s)->method_count(); ++m)
                    declared.insert("/" + fd->service(s)->full_name() + "/" + fd->service(s)->method(m)->name());
        }
        std::set<std::string> covered;
        for (const auto &c : allCases()) {
            // Example: "/qshop.Shop/GetACL" loses its leading slash, and its first '/' becomes
            // '.', giving "qshop.Shop.GetACL" for FindMethodByName.
            covered.insert(c.path);
            // The accessor's message types are the method's own.
            std::string full = c.path.substr(1);
            full[full.find('/')] = '.';
            const auto *method = google::protobuf::DescriptorPool::generated_pool()->FindMethodByName(full);
            QVERIFY2(method, c.path.c_str());
            // Comparing descriptor pointers catches a case whose macro names the wrong request or
            // response type, even when the path is right.
            QCOMPARE(method->input_type(), c.newRequest()->GetDescriptor());
            QCOMPARE(method->output_type(), c.newResponse()->GetDescriptor());
        }
        // The count pins the total at 50. Set equality then catches a method without a case, a
        // case for an undeclared path, and a path listed twice, since a duplicate leaves covered
        // one short.
        QCOMPARE(declared.size(), size_t(50));
        QVERIFY(declared == covered);
    }

    // Signs in as user 31, then sends every RPC once. The request is filled with seed n and the
    // reply with seed n + 50. Both directions must survive byte for byte, and each request must
    // carry the gateway metadata.
    void roundTripEveryRpc()
    {
        runTask(m_env->header->init(31, QStringLiteral("eyJ0.payload.sig")));
        int seed = 1;
        for (const auto &c : allCases()) {
            auto request = c.newRequest();
            fillSample(*request, seed);
            auto response = c.newResponse();
            fillSample(*response, seed + 50);
            // Each response type must have an int64 field named "Code". Its filled value is
            // replaced with 0.
            const auto *code = response->GetDescriptor()->FindFieldByName("Code");
            response->GetReflection()->SetInt64(response.get(), code, 0);
            m_backend->reply(c.path, *response);

            const auto [answer, error] = c.send(*request);
            QVERIFY2(answer, qPrintable(QString::fromStdString(c.path) + ": " + error));
            // Serialized bytes are compared instead of messages, so unknown or dropped fields
            // would also show up as a difference.
            QCOMPARE(answer->SerializeAsString(), response->SerializeAsString());

            const auto seen = m_backend->requests(c.path);
            QCOMPARE(seen.size(), size_t(1));
            QCOMPARE(seen[0].request->SerializeAsString(), request->SerializeAsString());
            QCOMPARE(seen[0].value("gateway-userid"), std::string("31"));
            QCOMPARE(seen[0].value("gateway-token"), std::string("eyJ0.payload.sig"));
            // The signature is compared with what the header itself computes, not with a fixed
            // string.
            QCOMPARE(QString::fromStdString(seen[0].value("gateway-signature")),
                     m_env->header->value("gateway-signature"));
            QCOMPARE(seen[0].value("gateway-appversion"), std::string("5.3"));
            ++seed;
        }
    }

    // Proto3 leaves fields at their default off the wire. uid = 5 in field 1 encodes as the two
    // bytes 0x08 0x05. An id of -1 takes one tag byte plus a ten-byte varint, 11 bytes in all.
    void unsetFieldsAreAbsentOnTheWire()
    {
        // GetACL for the platform itself: SID 0 is not sent at all; -1 is a ten-byte varint.
        qshop::GetACLReq acl;
        acl.set_uid(5);
        QVERIFY(runAwait(QelShop::to().getACL(acl)).ok());
        QCOMPARE(m_backend->lastRequest<qshop::GetACLReq>("/qshop.Shop/GetACL").SerializeAsString(),
                 std::string("\x08\x05", 2));
        quser::KeyPageReq users;
        users.set_id(-1);
        QVERIFY(runAwait(QelUser::to().getUsers(users)).ok());
        QCOMPARE(m_backend->lastRequest<quser::KeyPageReq>("/quser.User/GetUsers").ByteSizeLong(), size_t(11));
    }

    // No sign-in happens here, so calls go out with user id "0" and an empty token. The clock is
    // moved an hour ahead between the two calls. The timestamp, nonce and signature must still be
    // identical on both requests.
    void anonymousMetadataAndSameMetadataAnHourLater()
    {
        quser::AcctReq req;
        req.set_acct("13800000000");
        QVERIFY(runAwait(QelUser::to().hasAcct(req)).ok());
        // An hour passes without a sign-in; the channel is even replaced for its age.
        qint64 now = QDateTime::currentSecsSinceEpoch();
        m_env->chanel->setClock([&now] { return now; });
        now += 3600;
        QVERIFY(runAwait(QelUser::to().hasAcct(req)).ok());
        const auto seen = m_backend->requests("/quser.User/HasAcct");
        QCOMPARE(seen.size(), size_t(2));
        QCOMPARE(seen[0].value("gateway-userid"), std::string("0"));
        // count() shows the token key is sent with an empty value. The empty value alone could not
        // tell that apart from a missing key.
        QVERIFY(seen[0].metadata.count("gateway-token") == 1);
        QCOMPARE(seen[0].value("gateway-token"), std::string());
        for (const char *key : {"gateway-timestamp", "gateway-nonce", "gateway-signature"})
            QCOMPARE(seen[1].value(key), seen[0].value(key));
    }

    // With a fake clock, the channel keeps its generation at 2999 seconds after the first call and
    // gets a new one at 3000. The limit is therefore an age of 3000 seconds, and reaching it is
    // enough.
    void channelIsReplacedByAgeOnly()
    {
        qint64 now = 1000000;
        m_env->chanel->setClock([&now] { return now; });
        qcart::GetKPIReq req;
        QVERIFY(runAwait(QelCart::to().getKPI(req)).ok());
        const int first = m_env->chanel->generation();
        now += 2999;
        QVERIFY(runAwait(QelCart::to().getKPI(req)).ok());
        QCOMPARE(m_env->chanel->generation(), first);
        now += 1;
        QVERIFY(runAwait(QelCart::to().getKPI(req)).ok());
        QCOMPARE(m_env->chanel->generation(), first + 1);
    }

    // A reply with code 3 is still a successful call. The failure lives in the reply's code and
    // message, and the text helpers format it.
    void businessFailureIsAValue()
    {
        qshop::BaseResp denied;
        denied.set_code(3);
        denied.set_msg("没有权限");
        m_backend->reply("/qshop.Shop/DelShop", denied);
        qshop::IDReq req;
        req.set_id(9);
        const auto reply = runAwait(QelShop::to().delShop(req));
        QVERIFY(reply.ok());
        QCOMPARE(reply->code(), 3);
        // failText puts "(code)" before the message. opMsgText leaves the code out. serverFailText
        // and serverCodeText use a fixed prefix instead of the caller's, and the latter shows only
        // the code.
        QCOMPARE(failText(QStringLiteral("删除数据失败"), *reply), QStringLiteral("删除数据失败:(3)没有权限"));
        QCOMPARE(opMsgText(QStringLiteral("删除商家失败"), *reply), QStringLiteral("删除商家失败:没有权限"));
        QCOMPARE(serverFailText(*reply), QStringLiteral("服务器开小差儿了:(3)没有权限"));
        QCOMPARE(serverCodeText(*reply), QStringLiteral("服务器开小差儿了(3)"));
    }

    // Each way a call can end without an answer is named for what it is, in both languages.
    void transportFailures_data()
    {
        // status holds the gRPC status code each row expects: 14 unavailable, 4 deadline exceeded,
        // 16 unauthenticated. -1 marks failures that end without a gRPC status. In the texts, %1
        // stands for "localhost:port" and %2 for the CA file path.
        QTest::addColumn<QString>("server");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("zh");
        QTest::addColumn<QString>("en");
        using K = CallError::Kind;
        QTest::newRow("closed port") << "closed" << int(K::noConnection) << 14 << "无法连接服务器 %1"
                                     << "cannot connect to the backend at %1";
        QTest::newRow("accepts and stays silent") << "silent" << int(K::timeout) << 4 << "服务器未在 0.4 秒内应答"
                                                  << "the backend did not answer within 0.4 seconds";
        QTest::newRow("answers garbage") << "garbage" << int(K::notProtocol) << 14 << "%1 的应答不是后台服务的协议"
                                         << "what answers at %1 does not speak the backend's protocol";
        QTest::newRow("answers plain HTTP") << "http" << int(K::notProtocol) << 14 << "%1 的应答不是后台服务的协议"
                                            << "what answers at %1 does not speak the backend's protocol";
        QTest::newRow("HTTPS without HTTP/2") << "https" << int(K::notProtocol) << 14 << "%1 的应答不是后台服务的协议"
                                              << "what answers at %1 does not speak the backend's protocol";
        QTest::newRow("untrusted certificate") << "untrusted" << int(K::certificate) << 14 << "服务器证书无法验证(%1)"
                                               << "the certificate of the backend at %1 could not be verified";
        QTest::newRow("another host's certificate") << "otherhost" << int(K::hostName) << 14 << "服务器证书不属于 %1"
                                                    << "the backend's certificate is not for %1";
        QTest::newRow("unreadable certificate file") << "nofile" << int(K::refused) << -1 << "证书文件 %2 无法读取"
                                                     << "the certificate file %2 cannot be read";
        QTest::newRow("backend says it is unavailable")
            << "unavailable" << int(K::noConnection) << 14 << "服务器暂不可用(shutting down)"
            << "the backend is not available (shutting down)";
        QTest::newRow("refused token") << "unauth" << int(K::unauthenticated) << 16 << "服务器拒绝了登录信息"
                                       << "the backend refused the sign-in";
        QTest::newRow("unreadable answer") << "garbage answer" << int(K::unreadable) << -1 << "服务器的应答无法读取"
                                           << "the backend's answer could not be read";
    }
    // Each row changes the environment's channel options or scripts the backend. It then makes one
    // GetUser call per language through a fresh channel. The call must fail with the row's kind,
    // status and wording, and only a refused token may raise the unauthenticated signal.
    void transportFailures()
    {
        QFETCH(QString, server);
        QFETCH(int, kind);
        QFETCH(int, status);
        QFETCH(QString, zh);
        QFETCH(QString, en);
        GrpcChanel::Options options = m_env->chanel->options();
        // 400 ms matches the "0.4 seconds" in the silent row's expected text.
        options.callTimeoutMs = 400;
        std::unique_ptr<QTcpServer> stranger;
        std::unique_ptr<FakeBackend> otherHost;
        if (server == "closed") {
            options.port = freePort();
        } else if (server == "silent") {
            stranger = std::make_unique<StrangerServer>(QByteArray());
        } else if (server == "garbage") {
            stranger = std::make_unique<StrangerServer>(QByteArray("\x17\x03\x03\xff\xff garbage", 14));
        } else if (server == "http") {
            stranger = std::make_unique<StrangerServer>(
                QByteArray("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"));
        } else if (server == "https") {
            options.caFile = m_env->path("web-ca.pem");
            stranger = std::make_unique<HttpsServer>(options.caFile);
        } else if (server == "untrusted") {
            // The real backend still answers. Only the trusted authority is swapped, so the
            // handshake fails on verification.
            options.caFile = m_backend->foreignCaFile();
        } else if (server == "otherhost") {
            // A second backend whose certificate names only other.example. The channel still dials
            // localhost, so the host name check fails.
            otherHost = std::make_unique<FakeBackend>(std::vector<std::string>{"other.example"});
            options.port = otherHost->port();
            options.caFile = otherHost->caFile();
        } else if (server == "nofile") {
            options.caFile = m_env->path("missing-ca.pem");
        } else if (server == "unavailable") {
            m_backend->fail("/quser.User/GetUser", 14, "shutting down");
        } else if (server == "unauth") {
            m_backend->fail("/quser.User/GetUser", 16, "token expired");
        } else if (server == "garbage answer") {
            // The backend answers the call, but with bytes that do not decode as the reply type.
            m_backend->replyRaw("/quser.User/GetUser", std::string("\x12\x02\xff\xfe", 4));
        }
        // Stranger servers pick their own port, so the channel is pointed at it only after the
        // row's branch has run.
        if (stranger)
            options.port = stranger->serverPort();
        const QString target = QStringLiteral("localhost:%1").arg(options.port);

        // The current channel and language are restored before any assertion. A failing check
        // returns early, and the local channel must not stay current after it is destroyed.
        for (const QString &lang : {QStringLiteral("zh"), QStringLiteral("en")}) {
            Translation::setLanguage(lang);
            GrpcChanel chanel(options);
            GrpcChanel::setCurrent(&chanel);
            // The spy is attached before the call, so an emission during the call is also counted.
            QSignalSpy unauthenticated(&RpcEvents::instance(), &RpcEvents::unauthenticated);
            quser::IDReq req;
            req.set_id(1);
            const auto reply = runAwait(QelUser::to().getUser(req));
            GrpcChanel::setCurrent(m_env->chanel.get());
            Translation::setLanguage(QStringLiteral("zh"));
            QVERIFY(!reply.ok());
            QCOMPARE(int(reply.error().kind), kind);
            QCOMPARE(reply.error().status, status);
            QCOMPARE(reply.error().message,
                     QString(lang == "zh" ? zh : en).replace("%1", target).replace("%2", options.caFile));
            // GetUser is a read, so even a failed call's outcome is known.
            QVERIFY(!reply.error().outcomeUnknown);
            // The screens' words come first; the announcement comes after the caller has read its reply.
            QCOMPARE(failureOf(reply, FailForm::server().thrown(QStringLiteral("err_app"))).text(),
                     QStringLiteral("系统错误:") + reply.error().message);
            // Zero right after the reply means the signal is never raised before the caller has
            // its result. The 20 ms wait for the other rows gives a stray emission time to show
            // up.
            QCOMPARE(unauthenticated.count(), 0);
            if (server == "unauth")
                QTRY_COMPARE_WITH_TIMEOUT(unauthenticated.count(), 1, 2000);
            else
                QTest::qWait(20);
            QCOMPARE(unauthenticated.count(), server == "unauth" ? 1 : 0);
        }
    }

    // Answers of any size the settings allow, and a text naming the size and the limit beyond it.
    void answersUpToTheLimit_data()
    {
        QTest::addColumn<int>("limitMb");
        QTest::addColumn<bool>("taken");
        QTest::newRow("10 MB under the default limit") << 64 << true;
        QTest::newRow("10 MB over a limit of 8 MB") << 8 << false;
    }
    // A reply of 10240 rows, over 10 MiB, is served under the default 64 MB limit and under a
    // limit of 8 MB. Over the limit, the call fails as tooLarge, with the measured size in MB to
    // one decimal.
    void answersUpToTheLimit()
    {
        QFETCH(int, limitMb);
        QFETCH(bool, taken);
        const qcart::GetRequsResp big = applications(10 * 1024);
        QVERIFY(big.ByteSizeLong() > size_t(10 << 20));
        m_backend->reply("/qcart.Requ/GetRequRange", big);
        // A local TestEnv built from the changed settings carries the call in place of m_env's.
        AppSettings settings = m_env->settings;
        QCOMPARE(settings.maxAnswerMb, 64);
        settings.maxAnswerMb = limitMb;
        TestEnv env(settings);
        const auto reply = runAwait(QelRequ::to().getRequRange(qcart::KeyPageReq()));
        if (taken) {
            QVERIFY2(reply.ok(), qPrintable(reply.error().message));
            QCOMPARE(reply->data_size(), big.data_size());
            QCOMPARE(reply->data(10239).due(), big.data(10239).due());
            return;
        }
        QVERIFY(!reply.ok());
        QCOMPARE(reply.error().kind, CallError::Kind::tooLarge);
        // The size is bytes divided by 2^20 with one decimal; for example, 10485760 bytes would
        // read "10.0".
        const QString size = QString::number(double(big.ByteSizeLong()) / (1 << 20), 'f', 1);
        QCOMPARE(reply.error().message, QStringLiteral("应答过大(%1 MB，上限 8 MB)").arg(size));
        QCOMPARE(failureOf(reply, FailForm::server()).text(),
                 QStringLiteral("服务器开小差儿了:应答过大(%1 MB，上限 8 MB)").arg(size));
    }

    // A backend that takes the request and never answers: every call ends at its deadline from the
    // settings. A read fails as not answered in time; a change says its outcome is unknown; the
    // export's one answer has a deadline of its own.
    void silentBackendEndsEveryCallAtItsDeadline_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("unknown");
        QTest::addColumn<QString>("text");
        QTest::newRow("read") << "/qshop.Shop/GetShop" << false << "服务器开小差儿了:服务器未在 0.3 秒内应答";
        QTest::newRow("change") << "/qshop.Shop/SetShop" << true << "服务器未在 0.3 秒内应答，结果未知，请刷新后查看";
        QTest::newRow("export") << "/qcart.Requ/GetRequRange" << false << "服务器开小差儿了:服务器未在 0.5 秒内应答";
    }
    // Writes a settings file whose timeouts are in seconds and loads it through AppSettings, so
    // the option parsing is tested too. The backend then takes the request and never replies.
    void silentBackendEndsEveryCallAtItsDeadline()
    {
        QFETCH(QString, path);
        QFETCH(bool, unknown);
        QFETCH(QString, text);
        const QString ini = m_env->path("console.ini");
        QFile file(ini);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("[backend]\nhost=localhost\nport=%1\nca_file=%2\nsigning_key=%3\ncall_timeout=0.3\n"
                                  "export_timeout=0.5\n")
                       .arg(m_backend->port())
                       .arg(m_backend->caFile(), QString::fromLatin1(TestEnv::kSigningKey))
                       .toUtf8());
        file.close();
        TestEnv env(AppSettings::load(ini));
        // 0.3 s and 0.5 s must become 300 ms and 500 ms. The export row's 0.5 s text comes from
        // exportTimeoutMs.
        QCOMPARE(env.chanel->options().callTimeoutMs, 300);
        QCOMPARE(env.chanel->options().exportTimeoutMs, 500);
        m_backend->silence(path.toStdString());
        // A successful reply is paired with a default CallError, so the assertions below can read
        // seen.first either way.
        const auto outcome = [](const auto &reply, const FailForm &form) {
            return std::make_pair(reply.ok() ? CallError() : reply.error(), failureOf(reply, form));
        };
        std::pair<CallError, Failure> seen;
        if (path.endsWith("GetShop"))
            seen = outcome(runAwait(QelShop::to().getShop(qshop::IDReq())), FailForm::server());
        else if (path.endsWith("SetShop"))
            seen = outcome(runAwait(QelShop::to().setShop(qshop::ShopInfo())), FailForm::op("保存失败"));
        else
            seen = outcome(runAwait(QelRequ::to().getRequRange(qcart::KeyPageReq())), FailForm::server());
        // Exactly one recorded request shows the call was sent once and not retried after the
        // deadline.
        QCOMPARE(m_backend->requests(path.toStdString()).size(), size_t(1));
        QCOMPARE(seen.first.kind, CallError::Kind::timeout);
        QCOMPARE(seen.first.outcomeUnknown, unknown);
        QVERIFY(seen.second.failed());
        QCOMPARE(seen.second.text(), text);
    }

    // Which calls change what the backend stores: their outcome is unknown when no answer comes.
    void callPurposes()
    {
        // 26 method names that change stored data. GetRequRange is bulk and every other method is
        // a read.
        const std::set<std::string> changes = {
            "SetACL",     "AddActor",    "DelActor",    "AddShop",   "SetShop", "DelShop", "AddGoods",
            "SetGoods",   "SetGoodsInt", "SetGoodsStr", "DelGoods",  "DelStar", "Regist",  "SetPasswd",
            "SetUserInt", "AddCard",     "SetCard",     "DelCard",   "AddCata", "SetCata", "DelCata",
            "AddTag",     "SetTagInt",   "DelTag",      "MioRemove", "ActRequ"};
        int changing = 0;
        for (const auto &c : allCases()) {
            const std::string method = c.path.substr(c.path.rfind('/') + 1);
            const CallPurpose expected = method == "GetRequRange" ? CallPurpose::bulk
                                         : changes.count(method)  ? CallPurpose::change
                                                                  : CallPurpose::read;
            QVERIFY2(callPurpose(c.path) == expected, c.path.c_str());
            changing += expected == CallPurpose::change;
        }
        // If a name in the set were misspelled, no case would match it and the count would fall
        // short of 26.
        QCOMPARE(changing, int(changes.size()));
    }

    // A damaged installation is named in the call's failure, not a crash.
    void runtimeModuleFailuresAreWorded_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("wording");
        QTest::newRow("missing module") << QByteArray("libqel_none.so") << QByteArray(QEL_CALL_TRANSPORT_ENTRY)
                                        << "cannot be loaded";
        QTest::newRow("missing entry") << QByteArray(QEL_CALL_TRANSPORT_MODULE) << QByteArray("qel_none")
                                       << "is not usable (no qel_none)";
    }
    void runtimeModuleFailuresAreWorded()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, entry);
        QFETCH(QString, wording);
        // Tries to load a module that does not exist, or an entry point the module lacks. The load
        // must fail without a crash and leave a failure text naming the component, the file and
        // the cause.
        RuntimeModule module(file.constData(), entry.constData(), "the call transport");
        // loadDone() turns true only after the first load() attempt, whether or not it succeeded.
        QVERIFY(!module.loadDone());
        QVERIFY(!module.load());
        QVERIFY(module.loadDone());
        QVERIFY(!module.loaded());
        module.preload(); // a failed load is not tried again
        const QString error = module.failure();
        QVERIFY2(error.startsWith(QStringLiteral("the call transport cannot be used: ")) && error.contains(wording)
                     && error.contains(QString::fromLatin1(file)),
                 qPrintable(error));
        // The transport itself is loaded by the calls made so far.
        QVERIFY(CallTransport::loaded());
    }

    // Tokens with a newline, non-ASCII text or a control byte cannot go into gRPC metadata as they
    // are.
    void illegalMetadataFailsTheCallOnly_data()
    {
        QTest::addColumn<QString>("token");
        QTest::newRow("newline") << "abc\ndef";
        QTest::newRow("non-ascii") << QStringLiteral("令牌");
        QTest::newRow("control byte") << QStringLiteral("abc\x01");
    }
    // Signs in with such a token. The call must fail with a message mentioning the token, and the
    // backend must record no request, so the check happens before anything is sent.
    void illegalMetadataFailsTheCallOnly()
    {
        QFETCH(QString, token);
        runTask(m_env->header->init(8, token));
        quser::IDReq req;
        req.set_id(8);
        const auto reply = runAwait(QelUser::to().getUser(req));
        QVERIFY(!reply.ok());
        QVERIFY(reply.error().message.contains("token"));
        QCOMPARE(m_backend->requests().size(), size_t(0));
    }

    // A Header with an empty signing key is made current for one call and restored before the
    // assertions. The call must be refused with a message naming the signing key.
    void missingSigningKeyRefusesCalls()
    {
        Header unsigned_(QString{});
        runTask(unsigned_.init());
        Header::setCurrent(&unsigned_);
        qcart::GetKPIReq req;
        const auto reply = runAwait(QelCart::to().getKPI(req));
        Header::setCurrent(m_env->header.get());
        QVERIFY(!reply.ok());
        QVERIFY(reply.error().message.contains("signing key"));
    }

    // Starts 40 Presign coroutines against a backend that delays its reply, passing 150 with it.
    // All 40 must finish with "ok" while sharing one channel.
    void manyCallsInFlight()
    {
        qcata::BaseResp slow;
        slow.set_data("ok");
        m_backend->reply("/qcata.Mio/Presign", slow, 150);
        constexpr int kCalls = 40;
        int done = 0;
        QEventLoop loop;
        // The tasks are kept in the vector so they stay alive until the event loop has run them to
        // the end.
        std::vector<QCoro::Task<>> tasks;
        for (int i = 0; i < kCalls; ++i) {
            tasks.push_back([](int i, int &done, QEventLoop &loop) -> QCoro::Task<> {
                qcata::MioReq req;
                req.set_objectname(std::to_string(i) + ".jpg");
                auto reply = co_await QelMio::to().presign(req);
                if (reply.ok() && reply->data() == "ok")
                    ++done;
                // The coroutine that brings the count to kCalls ends the loop. If any call fails,
                // the count never gets there, and the 10-second timer ends the loop instead.
                if (done == kCalls)
                    loop.quit();
            }(i, done, loop));
        }
        // This upper bound stops a call that never finishes from hanging the test. The comparison
        // below then reports the shortfall.
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        QCOMPARE(done, kCalls);
    }
};

QEL_TEST_GUILESS_MAIN(TestCalls)
#include "tst_calls.moc"
