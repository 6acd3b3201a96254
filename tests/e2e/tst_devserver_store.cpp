// qel-devserver: the object store — presigned uploads, public reads, removal, listing, and every
// way a name or link could reach outside the store or past its checks.
#include "api/hashes.h"
#include "api/qel_cata.h"
#include "api/qel_shop.h"
#include "api/qel_user.h"
#include "support/devserver_fixture.h"
#include "support/test_env.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageAuthenticationCode>
#include <QTcpSocket>
#include <QUrlQuery>
#include <QtTest>

// Runs every slot against one DevServer started in initTestCase, so objects written by one slot
// are still there for later ones; QTest runs the slots in declaration order. A slot that signs in
// as another role signs back in as super_admin before it returns.
class TestDevserverStore : public QObject {
    Q_OBJECT

private:
    // Reset after m_env in cleanupTestCase; the env is always renewed against this server.
    std::unique_ptr<DevServer> m_server;
    // Replaced by renewEnv on each sign-in, so the RPC calls below act as whoever signed in last.
    std::unique_ptr<TestEnv> m_env;

    // Returns the reply code with the link text. When the call itself fails, it returns -100 with
    // the error message instead, so a transport failure can never equal the codes the slots expect
    // (0, 1, 3 or 4).
    static std::pair<qint64, QString> presign(const std::string &bucket, const std::string &name)
    {
        qcata::MioReq req;
        req.set_bucketname(bucket);
        req.set_objectname(name);
        const auto reply = runAwait(QelMio::to().presign(req));
        if (!reply)
            return {-100, reply.error().message};
        return {reply->code(), QString::fromStdString(reply->data())};
    }

    // Same as presign but for removal; it keeps only the code, or -100 when the call fails.
    static qint64 remove(const std::string &bucket, const std::string &name)
    {
        qcata::MioReq req;
        req.set_bucketname(bucket);
        req.set_objectname(name);
        const auto reply = runAwait(QelMio::to().mioRemove(req));
        return reply ? reply->code() : -100;
    }

    // A link signature made the way the store makes it, with its key from the data folder.
    QByteArray storeSignature(const QByteArray &bucket, const QByteArray &name, const QByteArray &expires) const
    {
        // If the key file can't be read, the result is an empty signature rather than a failure,
        // and a link carrying it is still expected to be refused.
        QFile keyFile(m_server->dataDir() + QStringLiteral("/secrets/storage_key"));
        if (!keyFile.open(QIODevice::ReadOnly))
            return {};
        // An HMAC-SHA256 over "PUT", the bucket, the name and the expiry, joined by newlines,
        // hex-encoded. The key is trimmed of surrounding whitespace such as a final newline.
        // selfMadeLinkWorksUntilItExpires shows that this exact layout is accepted.
        return QMessageAuthenticationCode::hash("PUT\n" + bucket + "\n" + name + "\n" + expires,
                                                keyFile.readAll().trimmed(), QCryptographicHash::Sha256)
            .toHex();
    }

    // A failing QVERIFY2 here returns only from this helper. The caller carries on, but the slot
    // is already marked failed.
    void signInAs(const QString &role)
    {
        renewEnv(m_env, *m_server);
        const QString problem = devSignInAs(*m_env, *m_server, role);
        // The helper's returned text is empty on success and otherwise explains why the sign-in
        // failed.
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

private slots:
    void initTestCase()
    {
        // If the server doesn't start, the whole test case stops with the server's last error as
        // the message.
        m_server = std::make_unique<DevServer>(true);
        QVERIFY2(m_server->start(), qPrintable(m_server->lastError()));
        // super_admin is the role every later slot starts from.
        signInAs(QStringLiteral("super_admin"));
    }

    void cleanupTestCase()
    {
        m_env.reset();
        m_server.reset();
    }

    // Every row names a picture that must already be in the store before any upload. This slot
    // runs before uploadReadRemove, which deletes qelgoods/1.jpg.
    void seededPicturesAreServed_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::newRow("project cover") << QByteArray("/qelgoods/1.jpg");
        QTest::newRow("merchant logo") << QByteArray("/qelshop/1.jpg");
        QTest::newRow("platform logo") << QByteArray("/qelshop/0.jpg");
        QTest::newRow("user avatar") << QByteArray("/qeluser/1.jpg");
        QTest::newRow("category icon") << QByteArray("/qelcata/1.jpg");
        QTest::newRow("home-page slot picture") << QByteArray("/qeltag/1.jpg");
    }

    void seededPicturesAreServed()
    {
        QFETCH(QByteArray, path);
        const HttpResult r = devHttp(*m_server, "GET", path);
        QCOMPARE(r.status, 200);
        QCOMPARE(r.contentType, QByteArray("image/jpeg"));
        // The Content-Length header must match the bytes actually received, with nothing truncated
        // or padded.
        QCOMPARE(r.contentLength, qint64(r.body.size()));
        QVERIFY(r.body.startsWith("\xff\xd8")); // a JPEG
        // A width over 50 pixels shows that the body decodes as a real picture, not just bytes
        // starting with the marker.
        QVERIFY(QImage::fromData(r.body).width() > 50);
    }

    // One object goes through its whole life: presign, upload through the link, public read,
    // overwrite through the same link, removal, then a second removal that finds nothing.
    void uploadReadRemove()
    {
        // 3000 'x' bytes behind four marker bytes, 3004 bytes in all; the read back must return
        // them unchanged.
        const QByteArray bytes = QByteArray(3000, 'x').prepend("\xff\xd8\xff\xe0");
        const auto [code, link] = presign("qelgoods", "1.jpg");
        QCOMPARE(code, qint64(0));
        // The link is the public address of the object, signed and expiring.
        QVERIFY2(link.startsWith(m_server->publicUrl() + QStringLiteral("/qelgoods/1.jpg?")), qPrintable(link));
        QVERIFY(link.contains(QStringLiteral("expires=")) && link.contains(QStringLiteral("signature=")));
        // pathOf gives the link's path together with its query, as the split at '?' in
        // pathEscapesAreRefused relies on.
        const HttpResult put = devHttp(*m_server, "PUT", pathOf(link), bytes);
        QCOMPARE(put.status, 200);
        // The read carries no signature: stored objects are public.
        const HttpResult get = devHttp(*m_server, "GET", "/qelgoods/1.jpg");
        QCOMPARE(get.status, 200);
        QCOMPARE(get.body, bytes);
        QCOMPARE(get.contentLength, qint64(bytes.size()));
        // The same link again overwrites (a list picture keeps its name).
        const QByteArray second = QByteArray(100, 'y').prepend("\xff\xd8");
        // The link is not used up by the first upload; a second PUT with it replaces the 3004
        // bytes with 102.
        QCOMPARE(devHttp(*m_server, "PUT", pathOf(link), second).status, 200);
        QCOMPARE(devHttp(*m_server, "GET", "/qelgoods/1.jpg").body, second);

        QCOMPARE(remove("qelgoods", "1.jpg"), qint64(0));
        QCOMPARE(devHttp(*m_server, "GET", "/qelgoods/1.jpg").status, 404);
        // 4 is the code for a name with nothing stored under it. The name itself is valid and
        // allowed, so it is not 1 or 3.
        QCOMPARE(remove("qelgoods", "1.jpg"), qint64(4));
    }

    // "22-5.jpg" shares the leading "2" but not "2-". Its absence shows that the whole prefix is
    // matched, not just its first character.
    void listByPrefix()
    {
        // Description pictures of project 2: "2-<number>.jpg".
        for (const char *name : {"2-101.jpg", "2-7.jpg", "22-5.jpg"}) {
            const auto [code, link] = presign("qelban", name);
            QCOMPARE(code, qint64(0));
            // Only the names matter here, so four bytes of body are enough.
            QCOMPARE(devHttp(*m_server, "PUT", pathOf(link), "data").status, 200);
        }
        qcata::GetPrefixReq req;
        req.set_bucket("qelban");
        req.set_prefix("2-");
        const auto reply = runAwait(QelMio::to().getPrefix(req));
        QVERIFY(reply && reply->code() == 0);
        QStringList names;
        // reply->data() is a repeated field of names, copied into Qt strings so they can be
        // searched.
        for (const auto &n : reply->data())
            names << QString::fromStdString(n);
        QVERIFY(names.contains(QStringLiteral("2-101.jpg")));
        QVERIFY(names.contains(QStringLiteral("2-7.jpg")));
        QVERIFY(!names.contains(QStringLiteral("22-5.jpg")));
        // Every listed name must match the prefix, not just the three uploaded here.
        for (const QString &n : names)
            QVERIFY(n.startsWith(QStringLiteral("2-")));
    }

    // The served type follows the extension, case-insensitively as the "t2.JPEG" row shows. A name
    // with no extension falls back to application/octet-stream.
    void contentTypes_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("type");
        QTest::newRow("jpg") << QByteArray("t1.jpg") << QByteArray("image/jpeg");
        QTest::newRow("JPEG upper case") << QByteArray("t2.JPEG") << QByteArray("image/jpeg");
        QTest::newRow("png") << QByteArray("t3.png") << QByteArray("image/png");
        QTest::newRow("pdf") << QByteArray("t4.pdf") << QByteArray("application/pdf");
        QTest::newRow("no extension") << QByteArray("t5") << QByteArray("application/octet-stream");
    }

    void contentTypes()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, type);
        // Each row uses its own name in qelcard, so the rows can't see each other's objects.
        const auto [code, link] = presign("qelcard", name.toStdString());
        QCOMPARE(code, qint64(0));
        QCOMPARE(devHttp(*m_server, "PUT", pathOf(link), "bytes").status, 200);
        const HttpResult r = devHttp(*m_server, "GET", "/qelcard/" + name);
        QCOMPARE(r.status, 200);
        QCOMPARE(r.contentType, type);
    }

    // Each row is refused for its name or bucket alone. They cover an unknown bucket, the "file"
    // bucket, both kinds of path separator, dot names, an empty name, 200 characters and non-ASCII
    // text.
    void presignRefusesBadNames_data()
    {
        QTest::addColumn<QString>("bucket");
        QTest::addColumn<QString>("name");
        QTest::newRow("unknown bucket") << "qelsecret"
                                        << "1.jpg";
        QTest::newRow("archive folder") << "file"
                                        << "R1.pdf";
        QTest::newRow("slash") << "qelcard"
                               << "a/b.jpg";
        QTest::newRow("parent") << "qelcard"
                                << "../secrets/signing_key";
        QTest::newRow("dots") << "qelcard"
                              << "..";
        QTest::newRow("hidden") << "qelcard"
                                << ".incoming";
        QTest::newRow("empty") << "qelcard"
                               << "";
        QTest::newRow("backslash") << "qelcard"
                                   << "a\\b.jpg";
        QTest::newRow("too long") << "qelcard" << QString(200, QLatin1Char('a'));
        QTest::newRow("non-ASCII") << "qelcard"
                                   << "图片.jpg";
    }

    void presignRefusesBadNames()
    {
        QFETCH(QString, bucket);
        QFETCH(QString, name);
        // Still signed in as super_admin, so getting 1 rather than 3 shows that the name itself is
        // refused, by presign and by remove alike.
        QCOMPARE(presign(bucket.toStdString(), name.toStdString()).first, qint64(1));
        QCOMPARE(remove(bucket.toStdString(), name.toStdString()), qint64(1));
    }

    // Raw request paths. Some are percent-encoded once and one twice, some point at files of the
    // data folder, and one asks for a bucket with an empty name.
    void pathEscapesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::newRow("secrets by parent segments") << QByteArray("/qelcard/../../secrets/signing_key");
        QTest::newRow("encoded parent") << QByteArray("/qelcard/..%2F..%2Fsecrets%2Fsigning_key");
        QTest::newRow("encoded dots as the name") << QByteArray("/qelcard/%2e%2e");
        QTest::newRow("double encoded") << QByteArray("/qelcard/%252e%252e%252fqel.db");
        QTest::newRow("database at the root") << QByteArray("/qel.db");
        QTest::newRow("key in the tls folder") << QByteArray("/tls/server.key");
        QTest::newRow("secrets as a bucket") << QByteArray("/secrets/token_secret");
        QTest::newRow("uploads in progress") << QByteArray("/.incoming/x");
        QTest::newRow("objects folder") << QByteArray("/objects/qel.db");
        QTest::newRow("console settings") << QByteArray("/console.ini");
        QTest::newRow("bucket listing") << QByteArray("/qelgoods/");
        QTest::newRow("absolute name") << QByteArray("/qelcard//etc/passwd");
    }

    void pathEscapesAreRefused()
    {
        QFETCH(QByteArray, path);
        const HttpResult get = devHttp(*m_server, "GET", path);
        // Any 4xx answer passes; on failure the message shows the status and error text.
        QVERIFY2(get.status >= 400 && get.status < 500, qPrintable(QString::number(get.status) + get.error));
        // "BEGIN" would open a PEM key such as the TLS one, and the signing key text must not leak
        // from the settings either.
        QVERIFY(!get.body.contains("BEGIN"));
        QVERIFY(!get.body.contains(m_server->settings().signingKey.toUtf8()));
        // Nor can anything be written there, even with a link that is valid for another object.
        const auto [code, link] = presign("qelcard", "ok.jpg");
        QCOMPARE(code, qint64(0));
        // The part from '?' on is the "expires" and "signature" query, which gets glued onto the
        // escape path.
        const QByteArray query = pathOf(link).mid(pathOf(link).indexOf('?'));
        const HttpResult put = devHttp(*m_server, "PUT", path + query, "overwritten");
        QVERIFY(put.status >= 400 && put.status < 500);
        // ok.jpg was only presigned and never uploaded here, so its file existing would mean the
        // redirected PUT landed on it.
        QVERIFY(!QFile::exists(m_server->dataDir() + QStringLiteral("/objects/qelcard/ok.jpg")));
    }

    void linksAreChecked_data()
    {
        QTest::addColumn<QString>("variant");
        QTest::newRow("no signature") << "unsigned";
        QTest::newRow("signature of another object") << "other";
        QTest::newRow("expiry moved later") << "expires";
        QTest::newRow("expired link") << "expired";
        QTest::newRow("signature altered") << "altered";
    }

    // Every variant starts from a genuine link for qeluser/1.jpg and breaks one part of it, then
    // tries to upload "forged".
    void linksAreChecked()
    {
        QFETCH(QString, variant);
        const auto [code, link] = presign("qeluser", "1.jpg");
        QCOMPARE(code, qint64(0));
        const QUrl url(link);
        QUrlQuery query(url);
        const QString signature = query.queryItemValue(QStringLiteral("signature"));
        // The link's expiry as an integer, in the same seconds-since-epoch form storeSignature is
        // given below.
        const qint64 expires = query.queryItemValue(QStringLiteral("expires")).toLongLong();
        QByteArray path = "/qeluser/1.jpg";
        if (variant == "unsigned") {
            // The expiry alone, with the signature left out.
            path += "?expires=" + QByteArray::number(expires);
        } else if (variant == "other") {
            // The whole genuine query, moved to 2.jpg, so a signature for 1.jpg must not cover
            // another name.
            path = "/qeluser/2.jpg?" + url.query().toLatin1();
        } else if (variant == "expires") {
            // The original signature with the expiry pushed an hour later; the signature covers
            // the expiry, so this must fail.
            path += "?expires=" + QByteArray::number(expires + 3600) + "&signature=" + signature.toLatin1();
        } else if (variant == "expired") {
            // Rightly signed with the store's key, but for a moment that has passed.
            const QByteArray expiredAt = QByteArray::number(QDateTime::currentSecsSinceEpoch() - 10);
            path += "?expires=" + expiredAt + "&signature=" + storeSignature("qeluser", "1.jpg", expiredAt);
        } else {
            QString altered = signature;
            // Swaps the first character so it always differs: "a3f…" becomes "b3f…", and anything
            // not starting with 'a' becomes "a…".
            altered[0] = altered[0] == QLatin1Char('a') ? QLatin1Char('b') : QLatin1Char('a');
            path += "?expires=" + QByteArray::number(expires) + "&signature=" + altered.toLatin1();
        }
        const HttpResult put = devHttp(*m_server, "PUT", path, "forged");
        // 403 for every variant, never a 4xx for some other reason.
        QCOMPARE(put.status, 403);
        // Whatever the object holds afterwards, whether a seeded picture or an earlier upload, it
        // is not the forged body.
        QVERIFY(devHttp(*m_server, "GET", "/qeluser/1.jpg").body != "forged");
    }

    void selfMadeLinkWorksUntilItExpires()
    {
        // The control for the "expired link" case: the same signing, a future moment, is accepted.
        const QByteArray later = QByteArray::number(QDateTime::currentSecsSinceEpoch() + 100);
        const QByteArray path =
            "/qeluser/1.jpg?expires=" + later + "&signature=" + storeSignature("qeluser", "1.jpg", later);
        // This also replaces qeluser/1.jpg with "fresh" for the slots that follow.
        QCOMPARE(devHttp(*m_server, "PUT", path, "fresh").status, 200);
        QCOMPARE(devHttp(*m_server, "GET", "/qeluser/1.jpg").body, QByteArray("fresh"));
    }

    void sizeLimit()
    {
        const auto [code, link] = presign("qelcard", "big.jpg");
        QCOMPARE(code, qint64(0));
        // The limit is 20 MiB. One byte more, 20 971 521 bytes, gets 413.
        const HttpResult tooBig = devHttp(*m_server, "PUT", pathOf(link), QByteArray(20 * 1024 * 1024 + 1, 'z'));
        QCOMPARE(tooBig.status, 413);
        // big.jpg did not exist before, so a 404 shows the refused body was not stored even in
        // part.
        QCOMPARE(devHttp(*m_server, "GET", "/qelcard/big.jpg").status, 404);
        // The same link still works after a refused upload, and 5 MiB fits.
        const HttpResult fits = devHttp(*m_server, "PUT", pathOf(link), QByteArray(5 * 1024 * 1024, 'z'));
        QCOMPARE(fits.status, 200);
    }

    // first and last describe the expected slice. A negative first other than -1 counts back from
    // the end, and rows answered with 416 ignore both.
    void ranges_data()
    {
        QTest::addColumn<QByteArray>("range");
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("first"); // -1: the whole object
        QTest::addColumn<qint64>("last");  // -1: up to the end
        QTest::newRow("none") << QByteArray() << 200 << -1LL << -1LL;
        QTest::newRow("the first ten bytes") << QByteArray("bytes=0-9") << 206 << 0LL << 9LL;
        QTest::newRow("from an offset to the end") << QByteArray("bytes=100-") << 206 << 100LL << -1LL;
        QTest::newRow("the last five bytes") << QByteArray("bytes=-5") << 206 << -5LL << -1LL;
        QTest::newRow("past the end, cut to it") << QByteArray("bytes=10-99999999") << 206 << 10LL << -1LL;
        QTest::newRow("two ranges") << QByteArray("bytes=0-9,20-29") << 416 << 0LL << 0LL;
        // Each of them the whole object, as many as a header holds.
        QTest::newRow("2700 ranges") << "bytes=" + QByteArray("0-,").repeated(2699) + "0-" << 416 << 0LL << 0LL;
        QTest::newRow("beginning past the end") << QByteArray("bytes=99999999-") << 416 << 0LL << 0LL;
    }

    void ranges()
    {
        QFETCH(QByteArray, range);
        QFETCH(int, status);
        QFETCH(qint64, first);
        QFETCH(qint64, last);
        // Without signing in, as anyone may read a public object.
        const HttpResult whole = devHttp(*m_server, "GET", "/qelgoods/2.jpg");
        QCOMPARE(whole.status, 200);
        const qint64 size = whole.body.size();
        const HttpResult r = devHttp(*m_server, "GET", "/qelgoods/2.jpg", {}, 30000,
                                     range.isEmpty() ? QList<QByteArray>() : QList<QByteArray>{"Range: " + range});
        QCOMPARE(r.status, status);
        if (status == 416) {
            QCOMPARE(r.headers.value("content-range"), "bytes */" + QByteArray::number(size));
            QVERIFY(r.body.size() < 100);
            return;
        }
        // The start offset. Row "none" (200, first -1) starts at 0, and "bytes=-5" (first -5)
        // starts at size - 5: for a 1000-byte picture that is 995.
        const qint64 from = first < 0 ? (first == -1 && status == 200 ? 0 : size + first) : first;
        // last -1 means the final byte, so "bytes=10-99999999" expects 10 through size - 1, the
        // request cut to the object.
        const qint64 to = last < 0 ? size - 1 : last;
        // Continuing the example, from 995 to 999 gives 5 bytes, and both the body and
        // Content-Length must be exactly that slice.
        QCOMPARE(r.body, whole.body.mid(from, to - from + 1));
        QCOMPARE(r.contentLength, to - from + 1);
        // Only a partial answer names its slice; a 200 answer must carry no Content-Range header
        // at all.
        if (status == 206)
            QCOMPARE(r.headers.value("content-range"), "bytes " + QByteArray::number(from) + "-" +
                                                           QByteArray::number(to) + "/" + QByteArray::number(size));
        else
            QVERIFY(!r.headers.contains("content-range"));
    }

    // Every kind of answer must carry "X-Content-Type-Options: nosniff": whole, partial, 416, 404
    // for an object and for an unknown route, and both an accepted and a refused upload.
    void everyAnswerForbidsSniffing_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("path"); // "link" for a fresh upload link
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QList<QByteArray>>("headers");
        QTest::addColumn<int>("status");
        QTest::newRow("picture") << QByteArray("GET") << QByteArray("/qelgoods/2.jpg") << QByteArray()
                                 << QList<QByteArray>() << 200;
        QTest::newRow("part of it") << QByteArray("GET") << QByteArray("/qelgoods/2.jpg") << QByteArray()
                                    << QList<QByteArray>{"Range: bytes=0-1"} << 206;
        QTest::newRow("no range fits") << QByteArray("GET") << QByteArray("/qelgoods/2.jpg") << QByteArray()
                                       << QList<QByteArray>{"Range: bytes=0-1,4-5"} << 416;
        QTest::newRow("not found") << QByteArray("GET") << QByteArray("/qelgoods/no-such.jpg") << QByteArray()
                                   << QList<QByteArray>() << 404;
        QTest::newRow("no such route") << QByteArray("GET") << QByteArray("/") << QByteArray() << QList<QByteArray>()
                                       << 404;
        QTest::newRow("upload") << QByteArray("PUT") << QByteArray("link") << QByteArray("<html>x</html>")
                                << QList<QByteArray>{"Content-Type: text/html"} << 200;
        // An expiry without any signature is refused with 403, and that refusal too must forbid
        // sniffing.
        QTest::newRow("upload with a bad link") << QByteArray("PUT") << QByteArray("/qelcard/n.jpg?expires=1")
                                                << QByteArray("x") << QList<QByteArray>() << 403;
    }

    void everyAnswerForbidsSniffing()
    {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, body);
        QFETCH(QList<QByteArray>, headers);
        QFETCH(int, status);
        // The placeholder is replaced by a fresh link for an .html name, with an HTML body
        // declared as text/html.
        if (path == "link") {
            const auto [code, link] = presign("qelcard", "sniff.html");
            QCOMPARE(code, qint64(0));
            path = pathOf(link);
        }
        const HttpResult r = devHttp(*m_server, method, path, body, 30000, headers);
        QCOMPARE(r.status, status);
        QCOMPARE(r.headers.value("x-content-type-options"), QByteArray("nosniff"));
    }

    // Uploads are stored byte for byte whatever Content-Type the client declares, including none.
    void uploadsOfAnyContentType_data()
    {
        QTest::addColumn<QByteArray>("type");
        QTest::newRow("a form, larger than a form may be") << QByteArray("application/x-www-form-urlencoded");
        QTest::newRow("multipart") << QByteArray("multipart/form-data; boundary=xyz");
        QTest::newRow("text") << QByteArray("text/plain");
        QTest::newRow("none") << QByteArray();
    }

    void uploadsOfAnyContentType()
    {
        QFETCH(QByteArray, type);
        QByteArray bytes;
        // "a=0&" through "a=2999&": 10·4 + 90·5 + 900·6 + 2000·7 = 19 890 bytes, which a server
        // parsing it as a form would treat as a large form.
        for (int i = 0; i < 3000; ++i)
            bytes += "a=" + QByteArray::number(i) + "&";
        QVERIFY(bytes.size() > 12000);
        const auto [code, link] = presign("qelcard", "typed.bin");
        QCOMPARE(code, qint64(0));
        const HttpResult put =
            devHttp(*m_server, "PUT", pathOf(link), bytes, 30000,
                    type.isEmpty() ? QList<QByteArray>{"Content-Type:"} : QList<QByteArray>{"Content-Type: " + type});
        QCOMPARE(put.status, 200);
        QCOMPARE(devHttp(*m_server, "GET", "/qelcard/typed.bin").body, bytes);
    }

    void chunkedUploads_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("status");
        // The 1 MiB row comes first, so it leaves chunked.bin holding 1 MiB when the oversized row
        // runs.
        QTest::newRow("one megabyte") << (1 << 20) << 200;
        QTest::newRow("one byte over 20 MB") << (20 * 1024 * 1024 + 1) << 413;
    }

    void chunkedUploads()
    {
        QFETCH(int, size);
        QFETCH(int, status);
        const QByteArray bytes(size, 'c');
        QByteArray chunked;
        // 64 KiB chunks, each framed by its hex length and CRLF. 1 MiB gives 16 chunks headed
        // "10000"; 20 MiB + 1 gives 320 full chunks and a last one headed "1".
        for (int at = 0; at < size; at += 1 << 16) {
            const int n = qMin(1 << 16, size - at);
            chunked += QByteArray::number(n, 16) + "\r\n" + bytes.mid(at, n) + "\r\n";
        }
        // The zero-length chunk and an empty trailer end the body; without them the server would
        // keep waiting for more.
        chunked += "0\r\n\r\n";
        const auto [code, link] = presign("qelcard", "chunked.bin");
        QCOMPARE(code, qint64(0));
        // The body is already framed, so the header tells the server to unframe it, and the size
        // limit applies to the unframed bytes.
        const HttpResult put = devHttp(*m_server, "PUT", pathOf(link), chunked, 60000, {"Transfer-Encoding: chunked"});
        QCOMPARE(put.status, status);
        const HttpResult get = devHttp(*m_server, "GET", "/qelcard/chunked.bin");
        if (status == 200)
            QCOMPARE(get.body, bytes);
        else
            QVERIFY(get.status == 404 || get.body.size() == (1 << 20)); // the earlier upload stays
    }

    // Checks that connections which never send a request don't keep a plain read from being
    // answered.
    void idleClientsDoNotStallOthers()
    {
        // 64 connections that never say anything, then a plain read: it is answered at once, well
        // before any of the idle ones is dropped.
        std::vector<std::unique_ptr<QTcpSocket>> idle;
        for (int i = 0; i < 64; ++i) {
            idle.push_back(std::make_unique<QTcpSocket>());
            idle.back()->connectToHost(QStringLiteral("127.0.0.1"), quint16(m_server->webPort()));
            // Each connection must be accepted, so all 64 are open at once.
            QVERIFY(idle.back()->waitForConnected(5000));
        }
        // Gives the server time to take all 64 idle connections before the read arrives.
        QTest::qWait(200);
        // Passed 4000 instead of the 30000 used elsewhere, so the read must come back quickly.
        const HttpResult r = devHttp(*m_server, "GET", "/qelgoods/2.jpg", {}, 4000);
        QCOMPARE(r.status, 200);
        // Destroying the sockets closes the 64 idle connections before the next slot.
        idle.clear();
    }

    // Every path in the "file" bucket, listed or named, must be refused over HTTP.
    void archivesAreNeverListed_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::newRow("the folder") << QByteArray("/file/");
        QTest::newRow("the folder without slash") << QByteArray("/file");
        QTest::newRow("a wildcard") << QByteArray("/file/*");
        QTest::newRow("an old-style number") << QByteArray("/file/R202601010001.pdf");
    }

    void archivesAreNeverListed()
    {
        QFETCH(QByteArray, path);
        const HttpResult r = devHttp(*m_server, "GET", path);
        // Any 4xx passes, and the body must not mention a .pdf name.
        QVERIFY2(r.status >= 400 && r.status < 500, qPrintable(QString::number(r.status)));
        QVERIFY(!r.body.contains(".pdf"));
        // Listing with an empty prefix is refused with code 1 and no names, for "file" and
        // "qelcard" alike, even for super_admin; qelban with "2-" is allowed.
        for (const char *bucket : {"file", "qelcard"}) {
            qcata::GetPrefixReq req;
            req.set_bucket(bucket);
            req.set_prefix("");
            const auto reply = runAwait(QelMio::to().getPrefix(req));
            QVERIFY(reply && reply->code() == 1 && reply->data_size() == 0);
        }
    }

    // A list picture belongs to whoever uploaded it; a carousel picture a merchant's project lists,
    // to that merchant; a document also to the platform's user right. A removed name stays taken.
    void listPicturesBelongToTheirOwners()
    {
        // Signs in as super_admin so the test user can be registered.
        signInAs(QStringLiteral("super_admin"));
        quser::RegistReq reg;
        reg.set_acct("13700000201");
        reg.set_passwd(qelMd5(QStringLiteral("User1234")).toStdString());
        reg.set_nick("上传者");
        // A fresh account, 13700000201, that the steps below sign in as with its password.
        QVERIFY(runAwait(QelUser::to().regist(reg))->code() == 0);
        // A certified user's ID card picture, and carousel pictures of merchants 1 and 2.
        QString idCard;
        // The first user between 11 and 79 whose info JSON holds a non-empty "ida" supplies an
        // existing ID-card picture name.
        for (qint64 uid = 11; uid < 80 && idCard.isEmpty(); ++uid) {
            quser::IDReq id;
            id.set_id(uid);
            const auto user = runAwait(QelUser::to().getUser(id));
            if (user && user->code() == 0)
                idCard = QJsonDocument::fromJson(QByteArray::fromStdString(user->data().info()))
                             .object()
                             .value("ida")
                             .toString();
        }
        QVERIFY(!idCard.isEmpty());
        std::map<qint64, QString> carousel;
        // For merchants 1 and 2, the first listed project with a non-empty banner array supplies
        // its first entry's "file" as that merchant's carousel picture.
        for (qint64 sid : {1, 2}) {
            qshop::KeyPageReq req;
            req.set_id(sid);
            req.set_page(1);
            req.set_pagesize(20);
            const auto list = runAwait(QelGoods::to().goodsShop(req));
            QVERIFY(list && list->code() == 0);
            for (const auto &g : list->data()) {
                qshop::IDReq id;
                id.set_id(g.id());
                const auto banner = QJsonDocument::fromJson(
                    QByteArray::fromStdString(runAwait(QelGoods::to().getGoods(id))->data().banner()));
                if (!banner.array().isEmpty() && !carousel.count(sid))
                    carousel[sid] = banner.array().at(0).toObject().value("file").toString();
            }
        }
        // Both merchants must have supplied one, or the steps below would test empty names.
        QVERIFY(carousel.size() == 2);

        // A name starting with '1' is an account number and signs in with the test password;
        // anything else is a role for devSignInAs. QVERIFY2 inside returns from the lambda only.
        const auto as = [this](const QString &who) {
            renewEnv(m_env, *m_server);
            const QString problem = who.startsWith(QLatin1Char('1'))
                                        ? devSignIn(*m_env, who, QStringLiteral("User1234"))
                                        : devSignInAs(*m_env, *m_server, who);
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
        };
        // One call to make: who makes it, which call, where, and the code it must return.
        struct Step {
            const char *who;
            const char *bucket;
            QString name;
            const char *what; // "presign" or "remove"
            qint64 code;
        };
        // A document stored before owners were kept (an older data folder).
        QFile legacy(m_server->dataDir() + QStringLiteral("/objects/qelcard/legacy-doc.jpg"));
        QVERIFY(legacy.open(QIODevice::WriteOnly) && legacy.write("old") == 3);
        legacy.close();
        // The millisecond stamp makes both names new on every run, so the first presign of each is
        // what claims it.
        const QString doc = QStringLiteral("doc-%1.jpg").arg(QDateTime::currentMSecsSinceEpoch());
        const QString review = QStringLiteral("st-new-%1.jpg").arg(QDateTime::currentMSecsSinceEpoch());
        // The steps run in order, and later rows depend on the names earlier rows claimed. For
        // example, doc becomes the user's at its first presign, stays closed to merchant staff,
        // and is still refused to them after the user's removal. platform_staff may presign doc
        // under the user right, but may not remove the review picture in qelstar.
        const std::vector<Step> steps{
            {"merchant_staff", "qelcard", idCard, "presign", 3},
            {"merchant_staff", "qelcard", idCard, "remove", 3},
            {"platform_staff", "qelcard", idCard, "presign", 0}, // the user right
            {"merchant_staff", "qelban", carousel[2], "presign", 3},
            {"merchant_staff", "qelban", carousel[2], "remove", 3},
            {"merchant_staff", "qelban", carousel[1], "presign", 0},
            {"13700000201", "qelcard", doc, "presign", 0}, // a new name: the uploader's from now on
            {"merchant_staff", "qelcard", doc, "presign", 3},
            {"13700000201", "qelcard", doc, "presign", 0},
            {"platform_staff", "qelcard", doc, "presign", 0},
            {"13700000201", "qelstar", review, "presign", 0},
            {"merchant_staff", "qelstar", review, "presign", 3},
            {"platform_staff", "qelstar", review, "remove", 3},
            {"13700000201", "qelcard", doc, "remove", 4},     // never uploaded: nothing to remove, yet allowed
            {"merchant_staff", "qelcard", doc, "presign", 3}, // the name stays the user's
            {"13700000201", "qelban", QStringLiteral("9999999.jpg"), "presign", 3}, // not a project editor
            {"13700000201", "qelcard", QStringLiteral("legacy-doc.jpg"), "presign", 3},
            {"platform_staff", "qelcard", QStringLiteral("legacy-doc.jpg"), "presign", 0},
        };
        for (const Step &step : steps) {
            as(QString::fromLatin1(step.who));
            // The step's "what" picks between presign and remove; both helpers give the code.
            const qint64 got = QByteArray(step.what) == "presign" ? presign(step.bucket, step.name.toStdString()).first
                                                                  : remove(step.bucket, step.name.toStdString());
            // On failure the message shows who did what to which object, and the code actually
            // returned.
            QVERIFY2(got == step.code,
                     qPrintable(QStringLiteral("%1 %2 %3/%4: %5")
                                    .arg(QString::fromLatin1(step.who), QString::fromLatin1(step.what),
                                         QString::fromLatin1(step.bucket), step.name)
                                    .arg(got)));
        }
        // Leaves the session as super_admin for the slots that follow.
        signInAs(QStringLiteral("super_admin"));
    }

    // Each row is a role, an object and the presign code it must get: 0 when the role holds the
    // owner's right for that bucket and name, 3 otherwise.
    void uploadsNeedTheOwnersRight_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("bucket");
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("code");
        // The merchant staff member: shop and goods rights for merchant 1.
        QTest::newRow("own merchant's logo") << "merchant_staff"
                                             << "qelshop"
                                             << "1.jpg" << 0LL;
        QTest::newRow("another merchant's logo") << "merchant_staff"
                                                 << "qelshop"
                                                 << "2.jpg" << 3LL;
        QTest::newRow("own project's cover") << "merchant_staff"
                                             << "qelgoods"
                                             << "1.jpg" << 0LL;
        QTest::newRow("another merchant's project cover") << "merchant_staff"
                                                          << "qelgoods"
                                                          << "4.jpg" << 3LL;
        QTest::newRow("own project's description picture") << "merchant_staff"
                                                           << "qelban"
                                                           << "2-55.jpg" << 0LL;
        QTest::newRow("category icon (hall)") << "merchant_staff"
                                              << "qelcata"
                                              << "1.jpg" << 3LL;
        QTest::newRow("own avatar") << "merchant_staff"
                                    << "qeluser"
                                    << "3.jpg" << 0LL;
        QTest::newRow("someone else's avatar") << "merchant_staff"
                                               << "qeluser"
                                               << "1.jpg" << 3LL;
        // Even "hc-x.jpg", a name nobody has claimed, is open to merchant staff in qelcard.
        QTest::newRow("a health record picture") << "merchant_staff"
                                                 << "qelcard"
                                                 << "hc-x.jpg" << 0LL;
        // The platform staff member: hall and user rights, no shop right.
        QTest::newRow("platform: category icon") << "platform_staff"
                                                 << "qelcata"
                                                 << "1.jpg" << 0LL;
        QTest::newRow("platform: a user's avatar") << "platform_staff"
                                                   << "qeluser"
                                                   << "1.jpg" << 0LL;
        QTest::newRow("platform: a merchant's logo") << "platform_staff"
                                                     << "qelshop"
                                                     << "1.jpg" << 3LL;
    }

    void uploadsNeedTheOwnersRight()
    {
        QFETCH(QString, role);
        QFETCH(QString, bucket);
        QFETCH(QString, name);
        QFETCH(qint64, code);
        // A fresh sign-in per row, so each row sees only its own role's rights.
        signInAs(role);
        QCOMPARE(presign(bucket.toStdString(), name.toStdString()).first, code);
        // Back to super_admin, so later rows and slots don't inherit the narrower role.
        signInAs(QStringLiteral("super_admin"));
    }
};

QEL_TEST_GUILESS_MAIN(TestDevserverStore)
#include "tst_devserver_store.moc"
