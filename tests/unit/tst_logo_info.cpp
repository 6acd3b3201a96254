// Picture records: buckets, names and links, the JSON picture lists, picking a file, and uploads
// through presigned links to a test object store.
#include "support/store_test.h"
#include "support/test_env.h"
#include "support/test_pictures.h"

#include "models/logo_info.h"
#include "services/net_access.h"
#include "utils/file_util.h"

#include "qcata.pb.h"

#include <QtTest>

#include <chrono>

// Registers QelOss with Qt's meta-type system so that data-driven rows can carry it through
// QTest::addColumn and QFETCH.
Q_DECLARE_METATYPE(QelOss)

namespace {

// Reads wall-clock time as microseconds since the epoch. newListPictureIsNamedByTime takes one
// reading before an upload and one after, and expects the generated file name's number to fall
// between them.
qint64 nowMicros()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

// These are the method paths under which the fake backend records requests and serves scripted
// replies. The tests count the requests logged under each path to prove that a call was or was not
// made.
const std::string kPresign = "/qcata.Mio/Presign";
const std::string kGetPrefix = "/qcata.Mio/GetPrefix";

} // namespace

// Relies on the StoreTest fixture for the fake object store (m_store), the scripted backend
// (m_backend), the dialog fake (m_dialogs), the loading view (m_env), the scratch folder (m_dir),
// writeFile and runTask.
class TestLogoInfo : public StoreTest {
    Q_OBJECT
private:
    // Builds a real, decodable JPEG of a positional test pattern, 64x48 by default. It is used
    // wherever picking or uploading needs bytes that pass as a picture.
    static QByteArray photo(int w = 64, int h = 48) { return test_pictures::jpeg(test_pictures::positional({w, h})); }
    // Builds a record as if a file had already been chosen, skipping pickFile's check. This lets
    // upload tests use any bytes, including non-pictures such as "sig" or an empty array.
    static LogoInfo picked(QelOss oss, qint64 id, bool byId, const QString &name, const QByteArray &bytes)
    {
        LogoInfo logo(oss, id, byId, name);
        logo._rawBytes = bytes;
        logo._isPicked = true;
        return logo;
    }
    // Keeps only the PUT requests from the store's log, in the order they arrived. Order checks
    // can then ignore any other method the store sees.
    QList<FakeObjectStore::Request> puts() const
    {
        QList<FakeObjectStore::Request> out;
        for (const auto &r : m_store->requests)
            if (r.method == QLatin1String("PUT"))
                out << r;
        return out;
    }

private slots:
    // Points the picture cache at a scratch location once for the whole run.
    void initTestCase() { useScratchPictureCache(); }

    // Starts a fresh store before each test, and cleanup stops it. Objects, request logs and
    // scripted replies from one test therefore never reach the next.
    void init() { startStore(false); }
    void cleanup() { stopStore(); }

    // Maps each area to its bucket name and to whether its files are named by the record id. Of
    // the seven rows, only ban and card are named by file name instead.
    void buckets_data()
    {
        QTest::addColumn<QelOss>("oss");
        QTest::addColumn<QString>("bucket");
        QTest::addColumn<bool>("byId");
        QTest::newRow("user") << QelOss::user << "qeluser" << true;
        QTest::newRow("shop") << QelOss::shop << "qelshop" << true;
        QTest::newRow("goods") << QelOss::goods << "qelgoods" << true;
        QTest::newRow("cata") << QelOss::cata << "qelcata" << true;
        QTest::newRow("tag") << QelOss::tag << "qeltag" << true;
        QTest::newRow("ban") << QelOss::ban << "qelban" << false;
        QTest::newRow("card") << QelOss::card << "qelcard" << false;
    }
    void buckets()
    {
        QFETCH(QelOss, oss);
        QFETCH(QString, bucket);
        QFETCH(bool, byId);
        QCOMPARE(ossBucket(oss), bucket);
        QCOMPARE(ossById(oss), byId);
        // Every row also checks that ossFromBucket turns the bucket name back into the same area.
        QCOMPARE(ossFromBucket(bucket), std::optional<QelOss>(oss));
    }

    void namesAndLinks_data()
    {
        QTest::addColumn<QelOss>("oss");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<bool>("byId");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("publicUrl");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("url");
        QTest::newRow("record picture by id") << QelOss::user << qint64(57) << true << "ignored.jpg"
                                              << "localhost"
                                              << "https://media.test"
                                              << "57.jpg"
                                              << "https://media.test/qeluser/57.jpg";
        QTest::newRow("list picture by its name") << QelOss::ban << qint64(9) << false << "1712345678901234.jpg"
                                                  << "localhost"
                                                  << "https://media.test"
                                                  << "1712345678901234.jpg"
                                                  << "https://media.test/qelban/1712345678901234.jpg";
        QTest::newRow("signature named by step") << QelOss::card << qint64(0) << false << "sig-77.png"
                                                 << "localhost"
                                                 << "https://media.test/"
                                                 << "sig-77.png"
                                                 << "https://media.test/qelcard/sig-77.png";
        QTest::newRow("public base from the host")
            << QelOss::goods << qint64(3) << true << QString() << "api.example.com" << QString() << "3.jpg"
            << "https://api.example.com/qelgoods/3.jpg";
    }
    void namesAndLinks()
    {
        QFETCH(QelOss, oss);
        QFETCH(qint64, id);
        QFETCH(bool, byId);
        QFETCH(QString, fileName);
        QFETCH(QString, host);
        QFETCH(QString, publicUrl);
        QFETCH(QString, file);
        QFETCH(QString, url);
        // Changes the process-wide settings. Each row sets both host and publicUrl itself, so no
        // row depends on the settings left by the row before it.
        AppSettings s = AppSettings::current();
        s.host = host;
        s.publicUrl = publicUrl;
        AppSettings::setCurrent(s);
        const LogoInfo logo(oss, id, byId, fileName);
        QCOMPARE(logo.bucket(), ossBucket(oss));
        QCOMPARE(logo.file(), file);
        QCOMPARE(logo.url(), url);
        // Archive links are built from the same public base as picture links, under /file/.
        QCOMPARE(FileUtil::archiveLink(QStringLiteral("A1.pdf")), AppSettings::current().publicBase() + "/file/A1.pdf");
    }

    // decode takes a JSON array of {"file": name} objects, and an empty text counts as an empty
    // list with no error. Any other JSON value, or text that is not JSON, gives an error and an
    // empty list. Bad elements are dropped and reported while good ones survive, and encode writes
    // back only the "file" key.
    void pictureLists_data()
    {
        QTest::addColumn<QelOss>("oss");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<bool>("hasError");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("banner list") << QelOss::ban << R"([{"file":"a.jpg"},{"file":"b.jpg"}])"
                                     << QStringList{"a.jpg", "b.jpg"} << false
                                     << R"([{"file":"a.jpg"},{"file":"b.jpg"}])";
        QTest::newRow("empty text is the empty list") << QelOss::ban << "" << QStringList{} << false << "[]";
        QTest::newRow("empty array") << QelOss::card << "[]" << QStringList{} << false << "[]";
        QTest::newRow("other keys are not kept") << QelOss::card << R"([{"file":"x.jpg","w":3}])"
                                                 << QStringList{"x.jpg"} << false << R"([{"file":"x.jpg"}])";
        QTest::newRow("Chinese name") << QelOss::ban << QStringLiteral(R"([{"file":"图片.jpg"}])")
                                      << QStringList{QStringLiteral("图片.jpg")} << false
                                      << QStringLiteral(R"([{"file":"图片.jpg"}])");
        QTest::newRow("an object, not a list") << QelOss::ban << R"({"file":"a.jpg"})" << QStringList{} << true << "[]";
        QTest::newRow("a text, not a list") << QelOss::ban << R"("a.jpg")" << QStringList{} << true << "[]";
        QTest::newRow("not JSON") << QelOss::ban << "[{file:" << QStringList{} << true << "[]";
        QTest::newRow("bad elements are skipped") << QelOss::ban << R"([1,{"x":2},{"file":3},null,{"file":"ok.jpg"}])"
                                                  << QStringList{"ok.jpg"} << true << R"([{"file":"ok.jpg"}])";
    }
    void pictureLists()
    {
        QFETCH(QelOss, oss);
        QFETCH(QString, text);
        QFETCH(QStringList, names);
        QFETCH(bool, hasError);
        QFETCH(QString, encoded);
        QString error;
        // The error text is filled whenever anything was wrong, even when some entries still
        // decode. The last row shows this: "ok.jpg" is kept and the error is set.
        const LogosInfo list = LogosInfo::decode(oss, text, &error);
        QCOMPARE(!error.isEmpty(), hasError);
        QCOMPARE(list.oss, oss);
        QStringList got;
        for (const auto &logo : list.logos) {
            got << logo.fileName;
            QCOMPARE(logo.oss, oss);
            // Decoded entries carry id 0 and take byId from their bucket, and none of them counts
            // as picked.
            QCOMPARE(logo.id, qint64(0));
            QCOMPARE(logo.byId, ossById(oss));
            QVERIFY(!logo.isPicked());
        }
        QCOMPARE(got, names);
        QCOMPARE(list.encode(), encoded);
    }

    // In a by-id bucket a decoded entry has id 0, so file() names it "0.jpg". toJson still writes
    // the name that was stored in the list.
    void recordBucketListsAreNamedById()
    {
        const LogosInfo list = LogosInfo::decode(QelOss::shop, R"([{"file":"a.jpg"}])");
        QCOMPARE(list.size(), 1);
        QVERIFY(list.logos[0].byId);
        QCOMPARE(list.logos[0].file(), QStringLiteral("0.jpg"));
        QCOMPARE(list.logos[0].toJson().dump(), std::string(R"({"file":"a.jpg"})"));
    }

    // A copy keeps the picked bytes and the picked flag but starts with _enPicked false, and a
    // move behaves the same. The copy therefore never carries a picker that the original opened.
    void copiesDoNotCarryAnOpenPicker()
    {
        LogoInfo a = picked(QelOss::ban, 4, false, "a.jpg", "bytes");
        a._enPicked = true;
        const LogoInfo b = a;
        QCOMPARE(b._rawBytes, QByteArray("bytes"));
        QVERIFY(b._isPicked);
        QVERIFY(!b._enPicked);
        LogoInfo c = std::move(a);
        QCOMPARE(c.fileName, QStringLiteral("a.jpg"));
        QVERIFY(!c._enPicked);
    }

    // Only bytes that decode as a picture are accepted. Text, an empty file, and a JPEG cut to two
    // thirds of its size are refused; for example, a 64x48 JPEG of N bytes is cut to N*2/3 bytes.
    void pickFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("accepted");
        const QByteArray good = photo();
        QTest::newRow("JPEG") << good << true;
        QTest::newRow("PNG") << test_pictures::png(test_pictures::positional({30, 20})) << true;
        QTest::newRow("not a picture") << QByteArray("just some text, not a picture") << false;
        QTest::newRow("empty file") << QByteArray() << false;
        QTest::newRow("truncated JPEG") << good.left(good.size() * 2 / 3) << false;
    }
    void pickFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, accepted);
        const QString path = writeFile(QStringLiteral("pick.bin"), content);
        LogoInfo logo(QelOss::user, 1);
        QString error;
        // On refusal the error text is set and the record is left as it was, with no bytes and no
        // path.
        QCOMPARE(logo.pickFile(path, &error), accepted);
        QCOMPARE(error.isEmpty(), accepted);
        QCOMPARE(logo.isPicked(), accepted);
        QCOMPARE(logo._rawBytes, accepted ? content : QByteArray());
        QCOMPARE(logo._filePath, accepted ? path : QString());
    }
    // A path that does not exist is refused the same way and leaves the record unpicked.
    void pickMissingFile()
    {
        LogoInfo logo(QelOss::user, 1);
        QVERIFY(!logo.pickFile(m_dir.filePath(QStringLiteral("missing.jpg"))));
        QVERIFY(!logo.isPicked());
    }

    // With no picture queued, the dialog fake answers as if cancelled. Exactly one picture dialog
    // is opened, and the open-picker flag is cleared again afterwards.
    void changeFileCancelled()
    {
        LogoInfo logo(QelOss::shop, 5);
        QVERIFY(!runTask(logo.changeFile()));
        QCOMPARE(m_dialogs->count(QStringLiteral("picture")), 1);
        QVERIFY(!logo.isPicked());
        QVERIFY(!logo._enPicked);
    }

    // The dialog returns the queued path, and the record takes both the file's bytes and the path.
    // The open-picker flag is cleared once the dialog returns.
    void changeFilePicks()
    {
        const QByteArray bytes = photo();
        const QString path = writeFile(QStringLiteral("photo.jpg"), bytes);
        m_dialogs->pictures.push_back(path);
        LogoInfo logo(QelOss::shop, 5);
        QVERIFY(runTask(logo.changeFile()));
        QVERIFY(logo.isPicked());
        QCOMPARE(logo._rawBytes, bytes);
        QCOMPARE(logo._filePath, path);
        QVERIFY(!logo._enPicked);
    }

    // A file named .jpg that holds plain text is refused after the dialog returns. The toast shown
    // names the refused file.
    void changeFileRefusesWhatIsNoPicture()
    {
        m_dialogs->pictures.push_back(writeFile(QStringLiteral("notes.jpg"), "plain text"));
        LogoInfo logo(QelOss::shop, 5);
        QVERIFY(!runTask(logo.changeFile()));
        QVERIFY(!logo.isPicked());
        QVERIFY(m_env->loading.lastText(QStringLiteral("toast")).contains(QStringLiteral("notes.jpg")));
    }

    // hold keeps the dialog open until release. While it is open, a second changeFile returns
    // false at once and opens no second dialog, and the first call still completes with the
    // released path.
    void secondPickWhileOpenIsRefused()
    {
        const QString path = writeFile(QStringLiteral("photo.jpg"), photo());
        m_dialogs->hold = true;
        LogoInfo logo(QelOss::user, 8);
        bool firstDone = false;
        bool firstResult = false;
        auto first = [](LogoInfo &l, bool &done, bool &result) -> QCoro::Task<> {
            result = co_await l.changeFile();
            done = true;
        }(logo, firstDone, firstResult);
        QCOMPARE(m_dialogs->openCount(), 1);
        QVERIFY(logo._enPicked);
        QVERIFY(!runTask(logo.changeFile())); // answers at once
        QCOMPARE(m_dialogs->count(QStringLiteral("picture")), 1);
        m_dialogs->release(path);
        QTRY_VERIFY(firstDone);
        QVERIFY(firstResult);
        QVERIFY(!logo._enPicked);
        QVERIFY(logo.isPicked());
    }

    // If the record is destroyed while its dialog is open, the pending call finishes with false
    // and no picture is taken.
    void recordGoneDuringPickIsLeftAlone()
    {
        const QString path = writeFile(QStringLiteral("photo.jpg"), photo());
        m_dialogs->hold = true;
        auto logo = std::make_unique<LogoInfo>(QelOss::user, 8);
        bool done = false;
        bool result = true;
        auto task = [](LogoInfo *l, bool &d, bool &r) -> QCoro::Task<> {
            r = co_await l->changeFile();
            d = true;
        }(logo.get(), done, result);
        logo.reset();
        m_dialogs->release(path);
        QTRY_VERIFY(done);
        QVERIFY(!result);

        // Moved away while the picker is open: neither copy takes the file.
        LogoInfo a(QelOss::user, 9);
        done = false;
        auto task2 = [](LogoInfo &l, bool &d, bool &r) -> QCoro::Task<> {
            r = co_await l.changeFile();
            d = true;
        }(a, done, result);
        // Moving the record while the dialog is open leaves both the moved-from and the moved-to
        // record unpicked. The new copy also has its open-picker flag false, since moves do not
        // carry it.
        LogoInfo b = std::move(a);
        m_dialogs->release(path);
        QTRY_VERIFY(done);
        QVERIFY(!result);
        QVERIFY(!a.isPicked());
        QVERIFY(!b.isPicked());
        QVERIFY(!b._enPicked);
    }

    // An unpicked record, and a picked one with empty bytes, both return kNothingToUpload. Neither
    // asks for a presigned link nor touches the store.
    void uploadOfUnpickedSendsNothing()
    {
        const size_t before = m_backend.requests(kPresign).size();
        LogoInfo logo(QelOss::user, 3);
        QCOMPARE(runTask(logo.upload()), LogoInfo::kNothingToUpload);
        LogoInfo emptyBytes = picked(QelOss::user, 3, true, {}, {});
        QCOMPARE(runTask(emptyBytes.upload()), LogoInfo::kNothingToUpload);
        QCOMPARE(m_backend.requests(kPresign).size(), before);
        QVERIFY(m_store->requests.isEmpty());
    }

    // Passing an id to upload sets the record's id before naming the file, so the presign request
    // asks for "57.jpg" in "qeluser". The PUT is sent as image/jpeg, and success clears the picked
    // state.
    void uploadWithNewId()
    {
        const QByteArray bytes = photo();
        LogoInfo logo = picked(QelOss::user, 0, true, {}, bytes);
        QCOMPARE(runTask(logo.upload(57)), FileUtil::kStored);
        QCOMPARE(logo.id, qint64(57));
        QVERIFY(!logo.isPicked());
        const auto req = m_backend.lastRequest<qcata::MioReq>(kPresign);
        QCOMPARE(req.bucketname(), std::string("qeluser"));
        QCOMPARE(req.objectname(), std::string("57.jpg"));
        QCOMPARE(m_store->objects.value(QStringLiteral("qeluser/57.jpg")), bytes);
        QCOMPARE(puts().last().headers.value("content-type"), QByteArray("image/jpeg"));
    }

    // In a bucket named by file name, an existing name is kept, and uploading replaces the stored
    // object's bytes under that name.
    void listPictureKeepsItsName()
    {
        LogoInfo logo = picked(QelOss::ban, 12, false, QStringLiteral("1700000000000001.jpg"), "v2");
        QCOMPARE(runTask(logo.upload()), FileUtil::kStored);
        QCOMPARE(logo.fileName, QStringLiteral("1700000000000001.jpg"));
        QCOMPARE(m_store->objects.value(QStringLiteral("qelban/1700000000000001.jpg")), QByteArray("v2"));
    }

    // With no name in a bucket named by file name, the upload names the file by the current
    // microseconds plus ".jpg". The check allows 1000 microseconds of slack after the second
    // reading. A second upload must get a different name.
    void newListPictureIsNamedByTime()
    {
        LogoInfo logo = picked(QelOss::card, 0, false, {}, "sig");
        const qint64 before = nowMicros();
        QCOMPARE(runTask(logo.upload()), FileUtil::kStored);
        const qint64 after = nowMicros();
        QVERIFY(logo.fileName.endsWith(QStringLiteral(".jpg")));
        const qint64 stamp = logo.fileName.chopped(4).toLongLong();
        QVERIFY2(stamp >= before && stamp <= after + 1000, qPrintable(logo.fileName));
        QVERIFY(m_store->objects.contains(QStringLiteral("qelcard/") + logo.fileName));

        LogoInfo second = picked(QelOss::card, 0, false, {}, "sig2");
        QCOMPARE(runTask(second.upload()), FileUtil::kStored);
        QVERIFY(second.fileName != logo.fileName);
    }

    // With the second argument true, the picture is named "<id>-<n>.jpg" with n of one to three
    // digits. Before drawing n, the upload asks the backend for names in "qelban" that start with
    // "57-".
    void descriptionPictureUsesProjectPrefix()
    {
        LogoInfo logo = picked(QelOss::ban, 57, false, {}, "body");
        QCOMPARE(runTask(logo.upload(std::nullopt, true)), FileUtil::kStored);
        static const QRegularExpression form(QStringLiteral("^57-(\\d{1,3})\\.jpg$"));
        QVERIFY2(form.match(logo.fileName).hasMatch(), qPrintable(logo.fileName));
        const auto asked = m_backend.lastRequest<qcata::GetPrefixReq>(kGetPrefix);
        QCOMPARE(asked.bucket(), std::string("qelban"));
        QCOMPARE(asked.prefix(), std::string("57-"));
    }

    // Only 1,000 numbers exist per project: a drawn number already in use is skipped.
    void descriptionPictureNeverReplacesAnother()
    {
        // The scripted listing holds 998 of the 1000 possible names, leaving out 123 and 124. The
        // test requires the two uploads to end on those two free numbers, one each.
        qcata::GetPrefixResp stored;
        for (int n = 0; n < 1000; ++n)
            if (n != 123 && n != 124)
                stored.add_data("57-" + std::to_string(n) + ".jpg");
        m_backend.reply(kGetPrefix, stored);
        LogoInfo first = picked(QelOss::ban, 57, false, {}, "one");
        LogoInfo second = picked(QelOss::ban, 57, false, {}, "two");
        QCOMPARE(runTask(first.upload(std::nullopt, true)), FileUtil::kStored);
        QCOMPARE(runTask(second.upload(std::nullopt, true)), FileUtil::kStored);
        const QStringList names{first.fileName, second.fileName};
        QVERIFY2(names.contains("57-123.jpg") && names.contains("57-124.jpg"), qPrintable(names.join(',')));
    }

    // When the names already stored cannot be listed, a name could replace one of them: the picture
    // is not sent and waits for the next upload.
    void descriptionPictureWaitsWhenNamesCannotBeListed_data()
    {
        QTest::addColumn<int>("code"); // 0: the call fails in transport
        QTest::newRow("refused") << 3;
        QTest::newRow("no answer") << 0;
    }
    // If the stored names cannot be listed, either because the reply carries code 3 or because the
    // transport fails with 14, the upload returns kUploadFailed. No name is given, no presigned
    // link is requested, and the record stays picked.
    void descriptionPictureWaitsWhenNamesCannotBeListed()
    {
        QFETCH(int, code);
        if (code == 0) {
            m_backend.fail(kGetPrefix, 14, "down");
        } else {
            qcata::GetPrefixResp refused;
            refused.set_code(code);
            m_backend.reply(kGetPrefix, refused);
        }
        const size_t presigned = m_backend.requests(kPresign).size();
        LogoInfo logo = picked(QelOss::ban, 58, false, {}, "wait");
        QCOMPARE(runTask(logo.upload(std::nullopt, true)), FileUtil::kUploadFailed);
        QVERIFY(logo.isPicked());
        QVERIFY(logo.fileName.isEmpty());
        QCOMPARE(m_backend.requests(kPresign).size(), presigned);

        // clearScripts removes the failure along with every other script, so presign serving is
        // set up again. An empty listing then lets the retry store the file under a name starting
        // with "58-".
        m_backend.clearScripts();
        m_store->servePresign(m_backend);
        m_backend.reply(kGetPrefix, qcata::GetPrefixResp());
        QCOMPARE(runTask(logo.upload(std::nullopt, true)), FileUtil::kStored);
        QVERIFY(!logo.isPicked());
        QVERIFY(logo.fileName.startsWith(QStringLiteral("58-")));
    }

    // A refused presign returns kPresignRefused, yet the generated name has already been kept on
    // the record. A store answering 500 then gives kUploadFailed. The record stays picked in both
    // cases, and the final success reuses the same name.
    void failedUploadStaysPending()
    {
        qcata::BaseResp refused;
        refused.set_code(3);
        refused.set_msg("no");
        m_backend.clearScripts();
        m_backend.reply(kPresign, refused);
        LogoInfo logo = picked(QelOss::ban, 0, false, {}, "pending");
        QCOMPARE(runTask(logo.upload()), FileUtil::kPresignRefused);
        QVERIFY(logo.isPicked());
        const QString name = logo.fileName;
        QVERIFY(!name.isEmpty());

        m_backend.clearScripts();
        m_store->servePresign(m_backend);
        m_store->putStatus = 500;
        QCOMPARE(runTask(logo.upload()), FileUtil::kUploadFailed);
        QVERIFY(logo.isPicked());

        m_store->putStatus = 200;
        QCOMPARE(runTask(logo.upload()), FileUtil::kStored);
        QVERIFY(!logo.isPicked());
        QCOMPARE(logo.fileName, name); // sent again under the same name
        QCOMPARE(m_store->objects.value(QStringLiteral("qelban/") + name), QByteArray("pending"));
    }

    // Bytes replaced while an upload is in flight are not what it sends: the store receives
    // "first". The record stays picked afterwards, so the newer bytes wait for the next upload.
    void bytesPickedDuringUploadStayPending()
    {
        LogoInfo logo = picked(QelOss::shop, 4, true, {}, "first");
        auto task = logo.upload();
        logo._rawBytes = "second"; // picked again while the first is on its way
        QCOMPARE(runTask(std::move(task)), FileUtil::kStored);
        QVERIFY(logo.isPicked());
        QCOMPARE(m_store->objects.value(QStringLiteral("qelshop/4.jpg")), QByteArray("first"));
    }

    // Destroying the record while its upload runs does not stop the task, which still finishes
    // with kStored.
    void recordGoneDuringUpload()
    {
        auto logo = std::make_unique<LogoInfo>(picked(QelOss::shop, 4, true, {}, "bytes"));
        auto task = logo->upload();
        logo.reset();
        QCOMPARE(runTask(std::move(task)), FileUtil::kStored);
    }

    // The unpicked "b.jpg" is skipped, and the others are sent one at a time in list order. The
    // statuses 200, 500, 200 go to a, c and d in turn. A failure on c returns false but does not
    // stop d, and only c stays picked.
    void listUploadIsSequentialAndKeepsFailuresPending()
    {
        LogosInfo list(QelOss::ban);
        list.logos << picked(QelOss::ban, 0, false, "a.jpg", "A") << LogoInfo(QelOss::ban, 0, false, "b.jpg")
                   << picked(QelOss::ban, 0, false, "c.jpg", "C") << picked(QelOss::ban, 0, false, "d.jpg", "D");
        m_store->putStatuses = {200, 500, 200};
        QVERIFY(!runTask(list.upload()));
        QStringList order;
        for (const auto &r : puts())
            order << r.path;
        QCOMPARE(order, (QStringList{"/qelban/a.jpg", "/qelban/c.jpg", "/qelban/d.jpg"}));
        QVERIFY(!list.logos[0].isPicked());
        QVERIFY(list.logos[2].isPicked()); // failed: sent again next time
        QVERIFY(!list.logos[3].isPicked());

        // The second run sends only c, and encode keeps all four names in their original order.
        QVERIFY(runTask(list.upload()));
        QVERIFY(!list.logos[2].isPicked());
        QCOMPARE(list.encode(),
                 QStringLiteral(R"([{"file":"a.jpg"},{"file":"b.jpg"},{"file":"c.jpg"},{"file":"d.jpg"}])"));
    }
};

QEL_TEST_MAIN(TestLogoInfo)
#include "tst_logo_info.moc"
