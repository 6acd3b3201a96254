// Signature and MD5 vectors, and the call metadata before and after a sign-in.
#include "api/hashes.h"
#include "api/header.h"
#include "support/task_runner.h"
#include "support/test_env.h"

#include <QtTest>

namespace {
// The signing key every test here uses. The expected signatures in sha256_data and in the metadata
// tests hold only for this key, so changing it means recomputing those digests.
const QString kKey = QStringLiteral("Qel0Test0Signing0Key000000000001");

// Collects the keys in iteration order, so comparing against a QStringList checks both which
// entries exist and the order they come in.
QStringList keysOf(const CallMetadata &m)
{
    QStringList keys;
    for (const auto &[k, v] : m)
        keys << QString::fromStdString(k);
    return keys;
}

// OS query stub with fixed values. anonymousMetadataInOrder expects "10", "1" and "Windows 10 Pro"
// for the os-version, device-id and device-name entries built from these fields.
std::optional<OsInfo> fixedOs()
{
    return OsInfo{10, 1, QStringLiteral("Windows 10 Pro")};
}
} // namespace

class TestSigning : public QObject {
    Q_OBJECT
private slots:
    // The rows cover nonce 0, the one-digit nonce 7 and the largest nonce 999999. A signer that
    // zero-pads or otherwise reformats the nonce before hashing would produce different digests.
    void sha256_data()
    {
        QTest::addColumn<QString>("appCode");
        QTest::addColumn<qint64>("timestamp");
        QTest::addColumn<qint64>("nonce");
        QTest::addColumn<QString>("expected");
        // The first row uses the same app code, clock and nonce that anonymousMetadataInOrder
        // injects, so its digest must equal that test's signature entry. The tolmi row likewise
        // matches failedOsQueryKeepsTolmi.
        QTest::newRow("nonce 7 without leading zeros")
            << "window" << qint64(1700000000000000) << qint64(7)
            << "70d98b5a44491f3a420efbbff117b03899455b6f562debd53a321d871bb9e645";
        QTest::newRow("largest nonce, tolmi") << "tolmi" << qint64(1700000000123456) << qint64(999999)
                                              << "0842bd913758152acee11df9c61e52d8583f8714bf4bf6109e942ce2d8457ad8";
        QTest::newRow("nonce 0") << "window" << qint64(1) << qint64(0)
                                 << "de9d2b1f316474093a5421d234b7e8501e0df09f0cce710f0d72305240d9994c";
    }
    void sha256()
    {
        QFETCH(QString, appCode);
        QFETCH(qint64, timestamp);
        QFETCH(qint64, nonce);
        QFETCH(QString, expected);
        // The result is compared as a string, so it must be this exact lowercase hex text, not
        // just an equal hash value.
        QCOMPARE(qelSha256(kKey, appCode, timestamp, nonce), expected);
    }

    // The empty row gives the MD5 of no bytes. The non-ASCII row checks that hashing runs over the
    // text's UTF-8 bytes. The trailing-blank row checks that the input is not trimmed first.
    void md5_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << ""
                               << "d41d8cd98f00b204e9800998ecf8427e";
        QTest::newRow("ascii") << "abc"
                               << "900150983cd24fb0d6963f7d28e17f72";
        QTest::newRow("utf-8 bytes") << QStringLiteral("密码123") << "d18902dd4cc8df459a9e769dc749888d";
        QTest::newRow("trailing blank kept") << "Passw0rd "
                                             << "2edc5c70174e92fc053ae62e8c1d0b0c";
    }
    void md5()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const QString digest = qelMd5(text);
        QCOMPARE(digest, expected);
        // States the lowercase rule directly, independent of the expected column.
        QCOMPARE(digest, digest.toLower());
    }

    // The injected clock and nonce make the timestamp, nonce and signature fixed. The metadata is
    // read only after runTask(header.init()) returns.
    void anonymousMetadataInOrder()
    {
        Header header(kKey, &fixedOs);
        header.setClock([] { return qint64(1700000000000000); });
        header.setNonceSource([] { return qint64(7); });
        runTask(header.init());
        const CallMetadata m = *header.metadata();
        // Exactly these ten keys in this order. The user id and token entries are present even
        // before a sign-in.
        QCOMPARE(keysOf(m), (QStringList{"gateway-appversion", "gateway-appcode", "gateway-osversion",
                                         "gateway-deviceid", "gateway-devicename", "gateway-timestamp", "gateway-nonce",
                                         "gateway-signature", "gateway-userid", "gateway-token"}));
        QCOMPARE(header.value("gateway-appversion"), QStringLiteral("5.3"));
        QCOMPARE(header.value("gateway-appcode"), QStringLiteral("window"));
        QCOMPARE(header.value("gateway-osversion"), QStringLiteral("10"));
        QCOMPARE(header.value("gateway-deviceid"), QStringLiteral("1"));
        QCOMPARE(header.value("gateway-devicename"), QStringLiteral("Windows 10 Pro"));
        QCOMPARE(header.value("gateway-timestamp"), QStringLiteral("1700000000000000"));
        QCOMPARE(header.value("gateway-nonce"), QStringLiteral("7"));
        // Equals the first sha256_data row, because the inputs are the same: app code "window",
        // timestamp 1700000000000000, nonce 7.
        QCOMPARE(header.value("gateway-signature"),
                 QStringLiteral("70d98b5a44491f3a420efbbff117b03899455b6f562debd53a321d871bb9e645"));
        // The anonymous user id is "0" and the token is an empty string.
        QCOMPARE(header.value("gateway-userid"), QStringLiteral("0"));
        QCOMPARE(header.value("gateway-token"), QString());
    }

    // Signing in swaps the whole metadata object instead of editing it. The handle taken before
    // keeps the anonymous map, while the new one carries the user id and token.
    void signedInMetadataSwapsWhole()
    {
        Header header(kKey, &fixedOs);
        runTask(header.init());
        const auto before = header.metadata();
        runTask(header.init(42, QStringLiteral("tok.en.value")));
        const auto after = header.metadata();
        // The two handles differ, so the second init produced a new map.
        QVERIFY(before != after);
        // A client made before the rebuild keeps the map it was made with.
        QCOMPARE(QString::fromStdString(before->back().second), QString());
        QCOMPARE(header.value("gateway-userid"), QStringLiteral("42"));
        QCOMPARE(header.value("gateway-token"), QStringLiteral("tok.en.value"));
        // Still ten entries: signing in changes values, not the key set.
        QCOMPARE(after->size(), size_t(10));
    }

    void failedOsQueryKeepsTolmi()
    {
        // When the OS query returns no value, the os-version, device-id and device-name entries
        // are left out, giving seven keys, and the app code becomes "tolmi" instead of "window".
        Header header(kKey, [] { return std::optional<OsInfo>(); });
        header.setClock([] { return qint64(1700000000123456); });
        header.setNonceSource([] { return qint64(999999); });
        runTask(header.init());
        QCOMPARE(keysOf(*header.metadata()),
                 (QStringList{"gateway-appversion", "gateway-appcode", "gateway-timestamp", "gateway-nonce",
                              "gateway-signature", "gateway-userid", "gateway-token"}));
        QCOMPARE(header.value("gateway-appcode"), QStringLiteral("tolmi"));
        // Equals the "largest nonce, tolmi" row of sha256_data, which has the same app code,
        // timestamp and nonce.
        QCOMPARE(header.value("gateway-signature"),
                 QStringLiteral("0842bd913758152acee11df9c61e52d8583f8714bf4bf6109e942ce2d8457ad8"));
    }

    void nonceStaysInRange()
    {
        // With no injected clock or nonce source, 200 rebuilds sample the default nonce. Each must
        // parse as an integer in 0..999999.
        Header header(kKey);
        for (int i = 0; i < 200; ++i) {
            runTask(header.init());
            const QString nonce = header.value("gateway-nonce");
            bool ok = false;
            const int n = nonce.toInt(&ok);
            QVERIFY(ok && n >= 0 && n <= 999999);
            // toInt reads "007" as 7, so this round trip through QString::number rejects
            // zero-padded nonces.
            QVERIFY(nonce == QString::number(n)); // no leading zeros
        }
    }
};

QEL_TEST_GUILESS_MAIN(TestSigning)
#include "tst_signing.moc"
