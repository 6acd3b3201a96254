// qel-devserver: the object store — presigned uploads, public reads, removal, listing, and every
// way a name or link could reach outside the store or past its checks.
#include "api/qel_cata.h"
#include "support/devserver_fixture.h"
#include "support/test_env.h"

#include <QImage>
#include <QMessageAuthenticationCode>
#include <QUrlQuery>
#include <QtTest>

class TestDevserverStore : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<DevServer> m_server;
    std::unique_ptr<TestEnv> m_env;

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
        QFile keyFile(m_server->dataDir() + QStringLiteral("/secrets/storage_key"));
        if (!keyFile.open(QIODevice::ReadOnly))
            return {};
        return QMessageAuthenticationCode::hash("PUT\n" + bucket + "\n" + name + "\n" + expires,
                                                keyFile.readAll().trimmed(), QCryptographicHash::Sha256)
            .toHex();
    }

    void signInAs(const QString &role)
    {
        renewEnv(m_env, *m_server);
        const QString problem = devSignInAs(*m_env, *m_server, role);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<DevServer>(true);
        QVERIFY2(m_server->start(), qPrintable(m_server->lastError()));
        signInAs(QStringLiteral("super_admin"));
    }

    void cleanupTestCase()
    {
        m_env.reset();
        m_server.reset();
    }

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
        QCOMPARE(r.contentLength, qint64(r.body.size()));
        QVERIFY(r.body.startsWith("\xff\xd8")); // a JPEG
        QVERIFY(QImage::fromData(r.body).width() > 50);
    }

    void uploadReadRemove()
    {
        const QByteArray bytes = QByteArray(3000, 'x').prepend("\xff\xd8\xff\xe0");
        const auto [code, link] = presign("qelgoods", "1.jpg");
        QCOMPARE(code, qint64(0));
        // The link is the public address of the object, signed and expiring.
        QVERIFY2(link.startsWith(m_server->publicUrl() + QStringLiteral("/qelgoods/1.jpg?")), qPrintable(link));
        QVERIFY(link.contains(QStringLiteral("expires=")) && link.contains(QStringLiteral("signature=")));
        const HttpResult put = devHttp(*m_server, "PUT", pathOf(link), bytes);
        QCOMPARE(put.status, 200);
        const HttpResult get = devHttp(*m_server, "GET", "/qelgoods/1.jpg");
        QCOMPARE(get.status, 200);
        QCOMPARE(get.body, bytes);
        QCOMPARE(get.contentLength, qint64(bytes.size()));
        // The same link again overwrites (a list picture keeps its name).
        const QByteArray second = QByteArray(100, 'y').prepend("\xff\xd8");
        QCOMPARE(devHttp(*m_server, "PUT", pathOf(link), second).status, 200);
        QCOMPARE(devHttp(*m_server, "GET", "/qelgoods/1.jpg").body, second);

        QCOMPARE(remove("qelgoods", "1.jpg"), qint64(0));
        QCOMPARE(devHttp(*m_server, "GET", "/qelgoods/1.jpg").status, 404);
        QCOMPARE(remove("qelgoods", "1.jpg"), qint64(4));
    }

    void listByPrefix()
    {
        // Description pictures of project 2: "2-<number>.jpg".
        for (const char *name : {"2-101.jpg", "2-7.jpg", "22-5.jpg"}) {
            const auto [code, link] = presign("qelban", name);
            QCOMPARE(code, qint64(0));
            QCOMPARE(devHttp(*m_server, "PUT", pathOf(link), "data").status, 200);
        }
        qcata::GetPrefixReq req;
        req.set_bucket("qelban");
        req.set_prefix("2-");
        const auto reply = runAwait(QelMio::to().getPrefix(req));
        QVERIFY(reply && reply->code() == 0);
        QStringList names;
        for (const auto &n : reply->data())
            names << QString::fromStdString(n);
        QVERIFY(names.contains(QStringLiteral("2-101.jpg")));
        QVERIFY(names.contains(QStringLiteral("2-7.jpg")));
        QVERIFY(!names.contains(QStringLiteral("22-5.jpg")));
        for (const QString &n : names)
            QVERIFY(n.startsWith(QStringLiteral("2-")));
    }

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
        const auto [code, link] = presign("qelcard", name.toStdString());
        QCOMPARE(code, qint64(0));
        QCOMPARE(devHttp(*m_server, "PUT", pathOf(link), "bytes").status, 200);
        const HttpResult r = devHttp(*m_server, "GET", "/qelcard/" + name);
        QCOMPARE(r.status, 200);
        QCOMPARE(r.contentType, type);
    }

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
        QCOMPARE(presign(bucket.toStdString(), name.toStdString()).first, qint64(1));
        QCOMPARE(remove(bucket.toStdString(), name.toStdString()), qint64(1));
    }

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
        QVERIFY2(get.status >= 400 && get.status < 500, qPrintable(QString::number(get.status) + get.error));
        QVERIFY(!get.body.contains("BEGIN"));
        QVERIFY(!get.body.contains(m_server->settings().signingKey.toUtf8()));
        // Nor can anything be written there, even with a link that is valid for another object.
        const auto [code, link] = presign("qelcard", "ok.jpg");
        QCOMPARE(code, qint64(0));
        const QByteArray query = pathOf(link).mid(pathOf(link).indexOf('?'));
        const HttpResult put = devHttp(*m_server, "PUT", path + query, "overwritten");
        QVERIFY(put.status >= 400 && put.status < 500);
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

    void linksAreChecked()
    {
        QFETCH(QString, variant);
        const auto [code, link] = presign("qeluser", "1.jpg");
        QCOMPARE(code, qint64(0));
        const QUrl url(link);
        QUrlQuery query(url);
        const QString signature = query.queryItemValue(QStringLiteral("signature"));
        const qint64 expires = query.queryItemValue(QStringLiteral("expires")).toLongLong();
        QByteArray path = "/qeluser/1.jpg";
        if (variant == "unsigned") {
            path += "?expires=" + QByteArray::number(expires);
        } else if (variant == "other") {
            path = "/qeluser/2.jpg?" + url.query().toLatin1();
        } else if (variant == "expires") {
            path += "?expires=" + QByteArray::number(expires + 3600) + "&signature=" + signature.toLatin1();
        } else if (variant == "expired") {
            // Rightly signed with the store's key, but for a moment that has passed.
            const QByteArray expiredAt = QByteArray::number(QDateTime::currentSecsSinceEpoch() - 10);
            path += "?expires=" + expiredAt + "&signature=" + storeSignature("qeluser", "1.jpg", expiredAt);
        } else {
            QString altered = signature;
            altered[0] = altered[0] == QLatin1Char('a') ? QLatin1Char('b') : QLatin1Char('a');
            path += "?expires=" + QByteArray::number(expires) + "&signature=" + altered.toLatin1();
        }
        const HttpResult put = devHttp(*m_server, "PUT", path, "forged");
        QCOMPARE(put.status, 403);
        QVERIFY(devHttp(*m_server, "GET", "/qeluser/1.jpg").body != "forged");
    }

    void selfMadeLinkWorksUntilItExpires()
    {
        // The control for the "expired link" case: the same signing, a future moment, is accepted.
        const QByteArray later = QByteArray::number(QDateTime::currentSecsSinceEpoch() + 100);
        const QByteArray path =
            "/qeluser/1.jpg?expires=" + later + "&signature=" + storeSignature("qeluser", "1.jpg", later);
        QCOMPARE(devHttp(*m_server, "PUT", path, "fresh").status, 200);
        QCOMPARE(devHttp(*m_server, "GET", "/qeluser/1.jpg").body, QByteArray("fresh"));
    }

    void sizeLimit()
    {
        const auto [code, link] = presign("qelcard", "big.jpg");
        QCOMPARE(code, qint64(0));
        const HttpResult tooBig = devHttp(*m_server, "PUT", pathOf(link), QByteArray(20 * 1024 * 1024 + 1, 'z'));
        QCOMPARE(tooBig.status, 413);
        QCOMPARE(devHttp(*m_server, "GET", "/qelcard/big.jpg").status, 404);
        const HttpResult fits = devHttp(*m_server, "PUT", pathOf(link), QByteArray(5 * 1024 * 1024, 'z'));
        QCOMPARE(fits.status, 200);
    }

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
        signInAs(role);
        QCOMPARE(presign(bucket.toStdString(), name.toStdString()).first, code);
        signInAs(QStringLiteral("super_admin"));
    }
};

QEL_TEST_GUILESS_MAIN(TestDevserverStore)
#include "tst_devserver_store.moc"
