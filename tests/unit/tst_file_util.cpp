// Uploads through presigned links and their result codes, removal, saving bytes and downloading
// into a folder, against the fake backend and a test object store.
#include "support/store_test.h"
#include "support/test_env.h"

#include "i18n/translation.h"
#include "services/net_access.h"
#include "utils/file_util.h"

#include "qcata.pb.h"

#include <QNetworkReply>
#include <QTcpServer>
#include <QtTest>

#include <memory>

namespace {

// Each test gets a fresh object store from init and loses it in cleanup, and the fake backend
// answers calls by method path from replies or failures scripted beforehand. An upload first asks
// the backend for a presigned link at kPresign and then sends a PUT to the store at that link; the
// result code depends on both steps. A download asks m_dialogs for a folder, fetches from the
// store, reports progress as "busy" texts in m_env->loading, and on failure shows a "toast" and
// leaves no file. The pure helpers contentType, progressText and safeFileName are checked directly
// against data tables.
const std::string kPresign = "/qcata.Mio/Presign";
// Requests to this path are counted to see whether rmMio contacted the backend at all.
const std::string kRemove = "/qcata.Mio/MioRemove";

// A file that cannot be opened yields an empty array, so a missing file fails a comparison with
// expected bytes instead of raising anything; a missing file and an empty file look the same here.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestFileUtil : public StoreTest {
    Q_OBJECT
private:
    // mkpath also creates missing parents and succeeds if the folder exists; the returned path is
    // handed to the folder dialog as the user's choice.
    QString folder(const QString &name)
    {
        const QString path = m_dir.filePath(name);
        QDir().mkpath(path);
        return path;
    }
    // QTRY_VERIFY keeps the event loop running until input is no longer blocked or the timeout
    // expires, so a download's loading state is cleared before the next test starts.
    void waitForInput() { QTRY_VERIFY(!Loading::inputBlocked()); }

private slots:
    void initTestCase() { useScratchPictureCache(); }
    void init() { startStore(true); }
    void cleanup() { stopStore(); }

    // "script" is either an HTTP status for the store's PUT or a named case that rewrites the
    // presign reply or the settings. Only 200 gives kStored, while 201 and 204 give kOtherSuccess
    // but still leave the object stored.
    void resultCodes_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("stored");
        QTest::newRow("HTTP 200") << "200" << FileUtil::kStored << true;
        QTest::newRow("HTTP 201") << "201" << FileUtil::kOtherSuccess << true;
        QTest::newRow("HTTP 204") << "204" << FileUtil::kOtherSuccess << true;
        QTest::newRow("HTTP 403") << "403" << FileUtil::kUploadFailed << false;
        QTest::newRow("HTTP 500") << "500" << FileUtil::kUploadFailed << false;
        QTest::newRow("Presign refuses") << "presign-code" << FileUtil::kPresignRefused << false;
        QTest::newRow("Presign unreachable") << "presign-down" << FileUtil::kUploadFailed << false;
        QTest::newRow("connection cut during upload") << "drop" << FileUtil::kUploadFailed << false;
        QTest::newRow("link to a local file") << "file-link" << FileUtil::kUploadFailed << false;
        QTest::newRow("empty link") << "empty-link" << FileUtil::kUploadFailed << false;
        QTest::newRow("store not trusted") << "untrusted" << FileUtil::kUploadFailed << false;
    }
    void resultCodes()
    {
        QFETCH(QString, script);
        QFETCH(int, code);
        QFETCH(bool, stored);
        const QString victim = m_dir.filePath(QStringLiteral("victim.txt"));
        bool ok = false;
        // Named scripts do not parse as numbers, so ok separates a PUT status from a scripted
        // case.
        const int status = script.toInt(&ok);
        if (ok) {
            m_store->putStatus = status;
        } else if (script == QLatin1String("presign-code")) {
            qcata::BaseResp refused;
            // A reply that carries a nonzero code is a refusal by the backend, reported as
            // kPresignRefused rather than as a failed upload.
            refused.set_code(2);
            refused.set_msg("bucket closed");
            // Earlier scripts are cleared before the new reply is set, so this reply is the one
            // the presign call receives.
            m_backend.clearScripts();
            m_backend.reply(kPresign, refused);
        } else if (script == QLatin1String("presign-down")) {
            m_backend.clearScripts();
            // A transport-level failure of the presign call ends as kUploadFailed, not
            // kPresignRefused.
            m_backend.fail(kPresign, 14, "unavailable");
        } else if (script == QLatin1String("drop")) {
            // Five dropped PUTs are more than that single retry, so the upload must still fail.
            m_store->dropPuts = 5; // the transport tries again once on its own
        } else if (script == QLatin1String("file-link") || script == QLatin1String("empty-link")) {
            qcata::BaseResp link;
            // The file link points at victim, and the check below requires that the file never
            // appears; the empty link leaves nothing to send a PUT to.
            link.set_data(script == QLatin1String("file-link") ? "file://" + victim.toStdString() : "");
            m_backend.clearScripts();
            m_backend.reply(kPresign, link);
        } else if (script == QLatin1String("untrusted")) {
            AppSettings s = AppSettings::current();
            // The store's certificate is then not accepted, so the PUT fails while the presign
            // call still succeeds.
            s.caFile = m_backend.caFile(); // trusts the backend, not the store
            AppSettings::setCurrent(s);
        }
        const QByteArray bytes("\xFF\xD8 picture bytes", 17);
        QCOMPARE(runTask(FileUtil::up2Mio(QStringLiteral("qelshop"), QStringLiteral("8.jpg"), bytes)), code);
        QCOMPARE(m_store->objects.contains(QStringLiteral("qelshop/8.jpg")), stored);
        if (stored) {
            QCOMPARE(m_store->objects.value(QStringLiteral("qelshop/8.jpg")), bytes);
            // The last store request must be the PUT that stored the bytes. It must carry the
            // query from the presigned link and the type that contentType gives for ".jpg".
            const auto &put = m_store->requests.last();
            QCOMPARE(put.method, QStringLiteral("PUT"));
            QCOMPARE(put.query, QStringLiteral("sig=test"));
            QCOMPARE(put.headers.value("content-type"), QByteArray("image/jpeg"));
        }
        // This is checked on every row, not only file-link, so no case may create the file.
        QVERIFY(!QFile::exists(victim));
        // The presign request is checked on failing rows too, so the bucket and object names are
        // sent even when the backend refuses or fails.
        const auto presign = m_backend.lastRequest<qcata::MioReq>(kPresign);
        QCOMPARE(presign.bucketname(), std::string("qelshop"));
        QCOMPARE(presign.objectname(), std::string("8.jpg"));
    }

    // The type follows the extension without regard to case, as "12.JPG" shows. A name with no
    // extension falls back to application/octet-stream.
    void contentTypes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::newRow("jpg") << "12.jpg"
                             << "image/jpeg";
        QTest::newRow("upper case") << "12.JPG"
                                    << "image/jpeg";
        QTest::newRow("png") << "sig.png"
                             << "image/png";
        QTest::newRow("pdf") << "A100.pdf"
                             << "application/pdf";
        QTest::newRow("no extension") << "blob"
                                      << "application/octet-stream";
    }
    void contentTypes()
    {
        QFETCH(QString, name);
        QFETCH(QString, type);
        QCOMPARE(FileUtil::contentType(name), type);
    }

    // rmMio should send a request only when both the bucket and the object name are non-empty.
    void removal_data()
    {
        QTest::addColumn<QString>("bucket");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("sent");
        QTest::newRow("both given") << "qelban"
                                    << "1700.jpg" << true;
        QTest::newRow("no bucket") << ""
                                   << "1700.jpg" << false;
        QTest::newRow("no name") << "qelban"
                                 << "" << false;
    }
    void removal()
    {
        QFETCH(QString, bucket);
        QFETCH(QString, name);
        QFETCH(bool, sent);
        // The count is taken before the call and compared as a difference, so the check does not
        // depend on requests from earlier rows.
        const size_t before = m_backend.requests(kRemove).size();
        qcata::BaseResp refused;
        refused.set_code(9); // not examined
        m_backend.reply(kRemove, refused);
        runTask(FileUtil::rmMio(bucket, name));
        QCOMPARE(m_backend.requests(kRemove).size(), before + (sent ? 1 : 0));
        if (sent) {
            const auto req = m_backend.lastRequest<qcata::MioReq>(kRemove);
            QCOMPARE(req.bucketname(), bucket.toStdString());
            QCOMPARE(req.objectname(), name.toStdString());
        }
    }

    // The three queued dialog answers are used one per call, in order: an empty path acts as a
    // cancel, target is written, and a path under a missing folder fails to write.
    void saveFile()
    {
        const QString target = m_dir.filePath(QStringLiteral("code.png"));
        m_dialogs->saves = {QString(), target, m_dir.filePath(QStringLiteral("no/such/folder/code.png"))};

        const SavedFile cancelled = runTask(FileUtil::saveFile("png bytes"));
        QVERIFY(cancelled.cancelled());
        // The suggested name and the PNG filter are fixed and do not depend on the bytes being
        // saved.
        QCOMPARE(m_dialogs->calls.last().suggestedName, QStringLiteral("qrcode.png"));
        QCOMPARE(m_dialogs->calls.last().filter, QStringLiteral("PNG (*.png)"));

        const SavedFile written = runTask(FileUtil::saveFile("png bytes"));
        QVERIFY(written.ok());
        QCOMPARE(written.path, target);
        QCOMPARE(readAll(target), QByteArray("png bytes"));

        const SavedFile failed = runTask(FileUtil::saveFile("png bytes"));
        QVERIFY(!failed.ok());
        QVERIFY(!failed.cancelled());
        // A failed write is neither ok nor cancelled and carries a message for the user.
        QVERIFY(!failed.error.isEmpty());
    }

    // No folder is queued, so the dialog gives nothing back. The download must stop before any
    // store request is sent or any loading event is raised.
    void downloadCancelled()
    {
        m_store->put(QStringLiteral("file"), QStringLiteral("A1.pdf"), "pdf");
        QVERIFY(
            !runTask(FileUtil::downFile(FileUtil::archiveLink(QStringLiteral("A1.pdf")), QStringLiteral("A1.pdf"))));
        QCOMPARE(m_dialogs->count(QStringLiteral("folder")), 1);
        QVERIFY(m_store->requests.isEmpty());
        QVERIFY(m_env->loading.events.isEmpty());
    }

    void downloadShowsProgress()
    {
        // The 40000 bytes are sent in 4 pieces with 200 ms between them, so progress is reported
        // several times before the end.
        QByteArray pdf(40000, 'p');
        m_store->put(QStringLiteral("file"), QStringLiteral("A1.pdf"), pdf);
        m_store->chunks = 4;
        m_store->pieceDelayMs = 200;
        const QString into = folder(QStringLiteral("down"));
        m_dialogs->folders.push_back(into);
        QVERIFY(runTask(FileUtil::downFile(FileUtil::archiveLink(QStringLiteral("A1.pdf")), QStringLiteral("A1.pdf"))));
        QCOMPARE(readAll(into + QStringLiteral("/A1.pdf")), pdf);
        const QStringList busy = m_env->loading.texts(QStringLiteral("busy"));
        QVERIFY(!busy.isEmpty());
        // The pattern allows one or two digits before the dot, as in "37.5%". A text such as
        // "100.0%" would not match, so no busy text may show a completed percentage.
        static const QRegularExpression percent(QStringLiteral("^\\d{1,2}\\.\\d%$"));
        // The plain loading text comes first, before any byte has arrived.
        QCOMPARE(busy.first(), QStringLiteral("Loading..."));
        QVERIFY(busy.size() > 1);
        for (const QString &text : busy.mid(1))
            QVERIFY2(percent.match(text).hasMatch(), qPrintable(text));
        QVERIFY(m_env->loading.texts(QStringLiteral("toast")).isEmpty());
        waitForInput();
    }

    // A server that sends no length: the transfer shows as running, with the bytes received so far.
    void downloadWithoutLengthShowsTheBytes()
    {
        // Without a length the total is unknown. Each later busy text must then show a number,
        // such as a byte count, and no percentage.
        m_store->put(QStringLiteral("file"), QStringLiteral("A2.pdf"), QByteArray(5000, 'q'));
        m_store->getMode = FakeObjectStore::GetMode::noLength;
        m_store->pieceDelayMs = 200;
        const QString into = folder(QStringLiteral("nolength"));
        m_dialogs->folders.push_back(into);
        QVERIFY(runTask(FileUtil::downFile(FileUtil::archiveLink(QStringLiteral("A2.pdf")), QStringLiteral("A2.pdf"))));
        QCOMPARE(readAll(into + QStringLiteral("/A2.pdf")).size(), 5000);
        QVERIFY(m_env->loading.texts(QStringLiteral("toast")).isEmpty());
        const QStringList busy = m_env->loading.texts(QStringLiteral("busy"));
        QVERIFY(busy.size() > 1);
        for (const QString &text : busy.mid(1))
            QVERIFY2(!text.endsWith(QLatin1Char('%')) && text.contains(QRegularExpression(QStringLiteral("\\d"))),
                     qPrintable(text));
        waitForInput();
    }

    // Every row must end with the err_server toast and an empty folder. "not a web link" keeps an
    // empty link because the script replaces the URL anyway, and ".." has a valid link but a name
    // that safeFileName turns into an empty string.
    void downloadFailures_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("missing document") << "404"
                                          << "A9.pdf"
                                          << "A9.pdf";
        QTest::newRow("cut off") << "cut"
                                 << "A3.pdf"
                                 << "A3.pdf";
        QTest::newRow("folder cannot be written") << "readonly"
                                                  << "A3.pdf"
                                                  << "A3.pdf";
        QTest::newRow("not a web link") << "file-link"
                                        << ""
                                        << "A3.pdf";
        QTest::newRow("name is no file name") << ""
                                              << "A3.pdf"
                                              << "..";
    }
    void downloadFailures()
    {
        QFETCH(QString, script);
        QFETCH(QString, link);
        QFETCH(QString, fileName);
        m_store->put(QStringLiteral("file"), QStringLiteral("A3.pdf"), QByteArray(20000, 'r'));
        // The timestamp gives each row its own folder, so files left by one row cannot affect the
        // emptiness check of another.
        QString into = folder(QStringLiteral("fail-") + QString::number(QDateTime::currentMSecsSinceEpoch()));
        QString url = FileUtil::archiveLink(link);
        if (script == QLatin1String("404"))
            m_store->getStatusOverride = 404;
        if (script == QLatin1String("cut"))
            m_store->getMode = FakeObjectStore::GetMode::cutOff;
        if (script == QLatin1String("readonly"))
            into = m_dir.filePath(QStringLiteral("not-there/deeper"));
        if (script == QLatin1String("file-link"))
            url = QStringLiteral("file://") + m_dir.filePath(QStringLiteral("secret.txt"));
        m_dialogs->folders.push_back(into);
        QVERIFY(!runTask(FileUtil::downFile(url, fileName)));
        // Each kind of failure shows the same translated err_server text.
        QVERIFY(m_env->loading.has(QStringLiteral("toast"), trText(QStringLiteral("err_server"))));
        QVERIFY(QDir(into).entryList(QDir::Files).isEmpty()); // nothing half-written is left
        waitForInput();
    }

    // "../../A4.pdf" is reduced to its last part, so the file lands in the chosen folder. It must
    // not land two levels up or beside that folder in m_dir.
    void downloadKeepsToItsFolder()
    {
        m_store->put(QStringLiteral("file"), QStringLiteral("A4.pdf"), "doc");
        const QString into = folder(QStringLiteral("safe"));
        m_dialogs->folders.push_back(into);
        QVERIFY(runTask(
            FileUtil::downFile(FileUtil::archiveLink(QStringLiteral("A4.pdf")), QStringLiteral("../../A4.pdf"))));
        QCOMPARE(readAll(into + QStringLiteral("/A4.pdf")), QByteArray("doc"));
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("A4.pdf"))));
    }

    // A transfer dropped while its reply's failure is on its way from the network thread, or told
    // and the reply's end still to come (the picture of a page that was just closed), goes quietly:
    // stopping the reply then has it report a second error, which Qt refuses with a warning.
    void aDroppedTransferGoesQuietly_data()
    {
        QTest::addColumn<bool>("errorTold");
        QTest::newRow("its error on the way") << false;
        QTest::newRow("its error told, its end to come") << true;
    }
    void aDroppedTransferGoesQuietly()
    {
        QFETCH(bool, errorTold);
        // Any Qt warning containing this text makes the test fail, so a second error report from
        // the reply is caught.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("must only be called once")));
        // Listening and then closing at once gives a port with no listener, so the connection is
        // refused and the reply fails quickly.
        QTcpServer closed; // a port nothing listens on
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        std::unique_ptr<HttpTransfer> transfer;
        bool finished = false;
        // The callback may run later, so the QTRY_VERIFY below waits until the transfer exists.
        NetAccess::withClient(nullptr, [&](HttpClient *client, const QString &) {
            HttpTransfer::Handlers handlers;
            handlers.finished = [&finished] { finished = true; };
            transfer = client->get(QUrl(QStringLiteral("http://127.0.0.1:%1/1.jpg").arg(port)), 10000,
                                   std::move(handlers));
        });
        QTRY_VERIFY(transfer);
        // The reply's own start comes first; then the network thread tells the failure, then the
        // end, each in an event of its own. The transfer goes before the failure is delivered, or
        // between the failure and the end.
        struct Dropper final : QObject {
            std::unique_ptr<HttpTransfer> *transfer;
            bool errorTold = false;
            int calls = 0;
            bool dropped = false;
            // Queued meta-calls to any QNetworkReply are delivered here through reply->event, so
            // the transfer can be dropped at an exact point. The filter returns true so the event
            // is not delivered a second time. Once dropped is set, events pass through normally.
            bool eventFilter(QObject *watched, QEvent *event) override
            {
                auto *reply = qobject_cast<QNetworkReply *>(watched);
                if (event->type() != QEvent::MetaCall || !reply || dropped)
                    return false;
                // With errorTold false, the second meta-call is the failure, since the reply's
                // start comes first; the transfer is dropped before that call is delivered.
                if (!errorTold && ++calls == 2)
                    drop();
                reply->event(event);
                // With errorTold true, the call has just been delivered. A reply that reports an
                // error but has not finished has told its failure with its end still to come, so
                // the transfer is dropped then.
                if (errorTold && reply->error() != QNetworkReply::NoError && !reply->isFinished())
                    drop();
                return true;
            }
            void drop()
            {
                // This resets the test's own unique_ptr, which destroys the HttpTransfer.
                transfer->reset();
                dropped = true;
            }
        } dropper;
        dropper.transfer = &transfer;
        dropper.errorTold = errorTold;
        qApp->installEventFilter(&dropper);
        QTRY_VERIFY(dropper.dropped);
        qApp->removeEventFilter(&dropper);
        // The wait lets the remaining queued events, including the reply's end, run before
        // finished is checked.
        QTest::qWait(100);
        QVERIFY(!finished); // no handler runs once the transfer is gone
    }

    // Results are rounded to one decimal. For example, 2/3 is 66.66…, which becomes "66.7%", 1/3
    // becomes "33.3%", and 0 received gives "0.0%".
    void progressText_data()
    {
        QTest::addColumn<qint64>("received");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QString>("text");
        QTest::newRow("37.5") << qint64(375) << qint64(1000) << "37.5%";
        QTest::newRow("a third") << qint64(1) << qint64(3) << "33.3%";
        QTest::newRow("two thirds") << qint64(2) << qint64(3) << "66.7%";
        QTest::newRow("nothing yet") << qint64(0) << qint64(10) << "0.0%";
    }
    void progressText()
    {
        QFETCH(qint64, received);
        QFETCH(qint64, total);
        QFETCH(QString, text);
        QCOMPARE(FileUtil::progressText(received, total), text);
    }

    // Only the part after the last slash or backslash is kept. "..", an empty name and a name with
    // a control character give an empty string, which downloadFailures expects to end in failure.
    void safeFileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("safe");
        QTest::newRow("plain") << "A1.pdf"
                               << "A1.pdf";
        QTest::newRow("path parts dropped") << "../../etc/A1.pdf"
                                            << "A1.pdf";
        QTest::newRow("backslashes") << "..\\..\\A1.pdf"
                                     << "A1.pdf";
        QTest::newRow("dot dot") << ".."
                                 << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("control character") << QStringLiteral("A\n1.pdf") << "";
    }
    void safeFileNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, safe);
        QCOMPARE(FileUtil::safeFileName(name), safe);
    }
};

QEL_TEST_MAIN(TestFileUtil)
#include "tst_file_util.moc"
