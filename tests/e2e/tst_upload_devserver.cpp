// Pictures end to end against qel-devserver: a picked photo cropped, uploaded through a presigned
// link, read back by its public link, listed by prefix, downloaded into a folder and removed.
#include "support/devserver_fixture.h"
#include "support/recording_dialogs.h"
#include "support/test_env.h"
#include "support/test_pictures.h"

#include "api/qel_cata.h"
#include "models/logo_info.h"
#include "services/net_access.h"
#include "utils/crop.h"
#include "utils/file_util.h"
#include "utils/image_load.h"

#include <QtTest>

using namespace test_pictures;

namespace {

// Loads a public link the way the picture controls do.
struct Loaded {
    // Filled only by the loaded signal, so it stays a null image when the job failed or never
    // answered.
    QImage image;
    // Empty on success; holds the job's own failure text, or "no answer" when neither signal came
    // within 20 seconds.
    QString error;
};

Loaded loadPicture(const QString &url)
{
    Loaded out;
    bool done = false;
    // The job has no parent, so it is deleted by hand below; deleting it before returning also
    // drops the two connections, whose lambdas hold references to locals of this function.
    ImageLoad *job = ImageLoad::network(url, false, {}, nullptr);
    QObject::connect(job, &ImageLoad::loaded, [&](const QImage &img) {
        out.image = img;
        done = true;
    });
    QObject::connect(job, &ImageLoad::failed, [&](const QString &why) {
        out.error = why;
        done = true;
    });
    job->start();
    // qWaitFor keeps the event loop running, which the network job needs in order to report, until
    // a signal sets done or 20000 ms pass.
    if (!QTest::qWaitFor([&] { return done; }, 20000))
        out.error = QStringLiteral("no answer");
    delete job;
    return out;
}

} // namespace

class TestUploadDevserver : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<DevServer> m_server;
    std::unique_ptr<TestEnv> m_env;
    QTemporaryDir m_dir;

    // Lists the names in bucket "qelban" that start with prefix; a missing reply or a nonzero code
    // gives an empty list, so a failure shows up as a wrong count in the caller.
    QStringList prefixed(const QString &prefix)
    {
        qcata::GetPrefixReq req;
        req.set_bucket("qelban");
        req.set_prefix(prefix.toStdString());
        const auto reply = runAwait(QelMio::to().getPrefix(req));
        QStringList names;
        if (reply && reply->code() == 0)
            for (const auto &n : reply->data())
                names << QString::fromStdString(n);
        return names;
    }

private slots:
    void initTestCase()
    {
        // The cache lives inside the test's own temporary folder, so pictures read back here come
        // from the server and not from an earlier run's cache.
        NetAccess::setCacheDirectory(m_dir.filePath(QStringLiteral("cache")));
        m_server = std::make_unique<DevServer>(true);
        QVERIFY2(m_server->start(), qPrintable(m_server->lastError()));
        renewEnv(m_env, *m_server);
        const QString problem = devSignInAs(*m_env, *m_server, QStringLiteral("super_admin"));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
    void cleanupTestCase()
    {
        m_env.reset();
        m_server.reset();
    }

    void croppedPhotoUploadedAndReadBack()
    {
        // A photo picked from disk (stored on its side, upright by its metadata), cropped square as
        // the project editor does.
        const QString path = m_dir.filePath(QStringLiteral("photo.jpg"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The stored pixels are 2000 wide and 3000 high; orientation tag 6 turns them back
            // into the 3000 by 2000 upright view that the crop frame below is measured in.
            f.write(withOrientation(jpeg(positional(QSize(3000, 2000)).transformed(QTransform().rotate(-90))), 6));
        }
        LogoInfo cover(QelOss::goods, 0);
        QVERIFY(cover.pickFile(path));
        CropInput in;
        in.bytes = cover._rawBytes;
        // A 2000 square from x 1000 to 3000 over the full upright height, so its centre is the
        // source point (2000, 1000) checked below.
        in.frame = QRectF(1000, 0, 2000, 2000);
        in.ratio = 1.0;
        const CropResult cropped = runTask(Crop::image(in));
        QVERIFY(!cropped.bytes.isEmpty());
        cover._rawBytes = cropped.bytes;

        // Saved under the id the backend gave the new record.
        QCOMPARE(runTask(cover.upload(9001)), FileUtil::kStored);
        QVERIFY(!cover.isPicked());
        QCOMPARE(cover.url(), m_server->publicUrl() + QStringLiteral("/qelgoods/9001.jpg"));

        const Loaded back = loadPicture(cover.url());
        QVERIFY2(back.error.isEmpty(), qPrintable(back.error));
        // The download further on matches the cropped bytes exactly, so the 600 by 600 size comes
        // from the crop, not from the store.
        QCOMPARE(back.image.size(), QSize(600, 600));
        // Pixel (300, 300) is the centre of the result and maps back to (2000, 1000) in the
        // upright source; a distance of 12 allows for JPEG loss.
        QVERIFY(colourDistance(back.image.pixelColor(300, 300), positionalAt(QSize(3000, 2000), 2000, 1000)) <= 12);

        // Downloaded into a folder like an archived document.
        RecordingFileDialogs dialogs;
        const QString folder = m_dir.filePath(QStringLiteral("down"));
        QDir().mkpath(folder);
        // The recording dialogs answer the next folder question with this folder, which is why the
        // file is then looked for there.
        dialogs.folders.push_back(folder);
        QVERIFY(runTask(FileUtil::downFile(cover.url(), QStringLiteral("cover.jpg"))));
        QFile saved(folder + QStringLiteral("/cover.jpg"));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), cropped.bytes);

        // Removed: the public link answers no more.
        runTask(FileUtil::rmMio(cover.bucket(), cover.file()));
        // Either a load failure or the 20-second timeout counts here, since both leave error
        // non-empty.
        QVERIFY(!loadPicture(cover.url()).error.isEmpty());
    }

    void descriptionPicturesKeptApart()
    {
        LogosInfo body(QelOss::ban);
        for (int i = 0; i < 3; ++i) {
            LogoInfo pic(QelOss::ban, 0, false);
            pic._rawBytes = jpeg(positional(QSize(120 + i, 80)));
            // Marked as picked by hand so that upload has something to send.
            pic._isPicked = true;
            // Uploading with 4242 and true must give names starting "4242-", which the prefix
            // listing below relies on, and the three names must differ.
            QCOMPARE(runTask(pic.upload(4242, true)), FileUtil::kStored);
            body.logos << pic;
        }
        const QStringList stored = prefixed(QStringLiteral("4242-"));
        QCOMPARE(stored.size(), 3);
        for (int i = 0; i < body.size(); ++i) {
            QVERIFY2(stored.contains(body.logos[i].fileName), qPrintable(body.logos[i].fileName));
            // Widths of 120, 121 and 122 tell the three stored files apart.
            QCOMPARE(loadPicture(body.logos[i].url()).image.width(), 120 + i);
        }
    }

    void bannerListUploadedInOrder()
    {
        LogosInfo banners(QelOss::ban);
        for (int i = 0; i < 3; ++i) {
            LogoInfo pic(QelOss::ban, 0, false);
            pic._rawBytes = jpeg(positional(QSize(300, 100 + i)));
            pic._isPicked = true;
            banners.logos << pic;
        }
        QVERIFY(runTask(banners.upload()));
        // Round trip through encode and decode: the heights 100, 101 and 102 prove that the order
        // is kept.
        const LogosInfo reread = LogosInfo::decode(QelOss::ban, banners.encode());
        QCOMPARE(reread.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QVERIFY(!banners.logos[i].isPicked());
            QCOMPARE(loadPicture(reread.logos[i].url()).image.height(), 100 + i);
        }
    }

    void refusedWithoutSignIn()
    {
        // Built from the server's settings but never signed in, so the presign request has no
        // account behind it.
        TestEnv anonymous(m_server->settings());
        LogoInfo logo(QelOss::user, 77);
        logo._rawBytes = jpeg(positional(QSize(60, 60)));
        logo._isPicked = true;
        const int code = runTask(logo.upload());
        QVERIFY2(code == FileUtil::kPresignRefused || code == FileUtil::kUploadFailed,
                 qPrintable(QString::number(code)));
        QVERIFY(logo.isPicked()); // stays pending
    }
};

QEL_TEST_MAIN(TestUploadDevserver)
#include "tst_upload_devserver.moc"
