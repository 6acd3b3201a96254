/*
 * Helpers around local files and the object store. Picked pictures are read and checked off the
 * interface thread; uploads first ask the backend for a presigned link, then PUT the bytes there
 * and drop any cached copy of the public link. Saving and downloading both write through
 * QSaveFile, so a target file appears only when every byte arrived and commit succeeded; any
 * failure cancels the write. Dialog, network and disk waits are coroutine suspensions.
 */
#include "utils/file_util.h"

#include "api/fail_text.h"
#include "api/qel_cata.h"
#include "i18n/fixed_texts.h"
#include "services/app_settings.h"
#include "services/file_dialogs.h"
#include "services/loading.h"
#include "services/net_access.h"
#include "utils/image_decode.h"
#include "utils/image_load.h"

#include <QCoroFuture>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMimeDatabase>
#include <QPointer>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>

namespace {

// Writes bytes to path as one piece: all of them or, on failure, nothing.
SavedFile writeWhole(const QString &path, const QByteArray &bytes)
{
    SavedFile out;
    QSaveFile file(path);
    // A short write counts as a failure like a failed open or commit; cancelWriting leaves any
    // existing file at path untouched.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        out.error = file.errorString();
        file.cancelWriting();
        return out;
    }
    out.path = path;
    return out;
}

} // namespace

QCoro::Task<QString> FileUtil::selectFile()
{
    QString path = co_await FileDialogs::to().pickPicture();
    co_return path;
}

PickedFile FileUtil::readPictureNow(const QString &path)
{
    PickedFile out;
    QFile f(path);
    // A failed open and a read error share one message; the bytes are cleared in each failing case
    // so nothing partial is returned.
    if (!f.open(QIODevice::ReadOnly)) {
        out.error = fixedText("无法读取文件");
        return out;
    }
    out.bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        out.bytes.clear();
        out.error = fixedText("无法读取文件");
        return out;
    }
    const ImageDecode::Header head = ImageDecode::header(out.bytes);
    // An unrecognised header and a truncated picture get separate messages.
    if (!head.valid()) {
        out.bytes.clear();
        out.error = fixedText("不是可识别的图片");
    } else if (!ImageDecode::looksComplete(out.bytes, head.format)) {
        out.bytes.clear();
        out.error = fixedText("图片文件不完整");
    }
    return out;
}

QCoro::Task<PickedFile> FileUtil::readPicture(QString path)
{
    // The path is copied into the worker and the file is read on the thread pool.
    QFuture<PickedFile> work = QtConcurrent::run([path] { return readPictureNow(path); });
    PickedFile picked = co_await work;
    co_return picked;
}

void FileUtil::reportUnusablePicture(const QString &path, const QString &why)
{
    // Only the file name, not the full path, appears in the toast.
    Loading::toast(fixedText("图片无法使用: ") + QFileInfo(path).fileName() + QStringLiteral(" (") + why +
                   QStringLiteral(")"));
}

QString FileUtil::contentType(const QString &objectName)
{
    // Built once; MatchExtension judges by the name alone without reading content, and an unknown
    // or default type becomes application/octet-stream.
    static const QMimeDatabase mimes;
    const QMimeType type = mimes.mimeTypeForFile(objectName, QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault())
        return QStringLiteral("application/octet-stream");
    return type.name();
}

QString FileUtil::publicLink(const QString &bucket, const QString &name)
{
    // Bucket and name are joined as given, with no escaping.
    return AppSettings::current().publicBase() + QLatin1Char('/') + bucket + QLatin1Char('/') + name;
}

QString FileUtil::archiveLink(const QString &name)
{
    return AppSettings::current().publicBase() + QStringLiteral("/file/") + name;
}

QString FileUtil::safeFileName(const QString &name)
{
    QString base = name;
    base.replace(QLatin1Char('\\'), QLatin1Char('/'));
    base = base.section(QLatin1Char('/'), -1).trimmed();
    if (base.isEmpty() || base == QLatin1String(".") || base == QLatin1String(".."))
        return {};
    for (const QChar c : base)
        if (c.unicode() < 0x20)
            return {};
    return base;
}

QString FileUtil::progressText(qint64 received, qint64 total)
{
    // A total of zero or unknown shows "0.0%"; 375 of 1000 gives "37.5%".
    const double share = total > 0 ? double(received) * 100.0 / double(total) : 0.0;
    return QString::number(share, 'f', 1) + QLatin1Char('%');
}

QCoro::Task<int> FileUtil::up2Mio(QString bucket, QString name, QByteArray bytes)
{
    qcata::MioReq req;
    req.set_bucketname(pbstr(bucket));
    req.set_objectname(pbstr(name));
    auto signedLink = co_await QelMio::to().presign(req);
    // A failed call gives kUploadFailed, a non-zero Code kPresignRefused.
    if (!signedLink.ok())
        co_return kUploadFailed;
    if (signedLink->code() != 0)
        co_return kPresignRefused;

    const QUrl link(qstr(signedLink->data()));
    if (!NetAccess::isWebUrl(link))
        co_return kUploadFailed; // only ever send to a web address, never to a local file
    NetAccess::Request put;
    put.url = link;
    put.body = std::move(bytes);
    put.contentType = contentType(name);
    const std::unique_ptr<HttpTransfer> sent = co_await NetAccess::send(std::move(put), nullptr);
    if (!sent || !sent->succeeded())
        co_return kUploadFailed;
    // Reached only after the transfer succeeded, so 200 gives kStored and any other succeeded
    // status kOtherSuccess.
    const int status = sent->status();
    // A picture shown from a cache must not outlive its replacement.
    ImageLoad::forget(publicLink(bucket, name));
    co_return status == 200 ? kStored : kOtherSuccess;
}

QCoro::Task<> FileUtil::rmMio(QString bucket, QString name)
{
    // With an empty bucket or name no request is made and the cache is left alone.
    if (bucket.isEmpty() || name.isEmpty())
        co_return;
    qcata::MioReq req;
    req.set_bucketname(pbstr(bucket));
    req.set_objectname(pbstr(name));
    // The cached picture is dropped before the request, whatever the answer.
    ImageLoad::forget(publicLink(bucket, name));
    auto reply = co_await QelMio::to().mioRemove(req);
    Q_UNUSED(reply) // removal is best effort
}

QCoro::Task<SavedFile> FileUtil::saveFile(QByteArray bytes, QString suggestedName)
{
    QString filter;
    const QString suffix = QFileInfo(suggestedName).suffix();
    // "qrcode.png" gives the filter "PNG (*.png)"; a name without a suffix gives no filter.
    if (!suffix.isEmpty())
        filter = suffix.toUpper() + QStringLiteral(" (*.") + suffix + QStringLiteral(")");
    const QString path = co_await FileDialogs::to().saveFile(suggestedName, filter);
    // A cancelled dialog returns a SavedFile whose cancelled() is true.
    if (path.isEmpty())
        co_return SavedFile();
    QFuture<SavedFile> work = QtConcurrent::run([path, bytes = std::move(bytes)] { return writeWhole(path, bytes); });
    SavedFile saved = co_await work;
    co_return saved;
}

QCoro::Task<bool> FileUtil::downFile(QString link, QString fileName)
{
    const QString folder = co_await FileDialogs::to().chooseFolder();
    if (folder.isEmpty())
        co_return false;

    const QString name = safeFileName(fileName);
    const QUrl url(link);
    // An unusable file name or a link that is not a web address ends with the toast before any
    // file is opened.
    if (name.isEmpty() || !NetAccess::isWebUrl(url)) {
        Loading::toast(serverText());
        co_return false;
    }
    // Shared so the data handler and this coroutine use the same file for the whole transfer.
    auto out = std::make_shared<QSaveFile>(folder + QLatin1Char('/') + name);
    if (!out->open(QIODevice::WriteOnly)) {
        Loading::toast(serverText());
        co_return false;
    }

    // The overlay shows the share received, or the bytes received while the length is unknown.
    Loading::Busy busy = Loading::busy();
    NetAccess::Request get;
    get.url = url;
    auto writeFailed = std::make_shared<bool>(false);
    // After one short write every later chunk is refused and the flag stays set.
    get.handlers.data = [out, writeFailed](const QByteArray &chunk) {
        if (!*writeFailed && out->write(chunk) != chunk.size())
            *writeFailed = true;
        return !*writeFailed;
    };
    Loading::Busy *progress = &busy;
    get.handlers.progress = [progress](qint64 received, qint64 total) {
        // An unknown length shows the byte count; a finished transfer leaves the last text
        // unchanged.
        if (total < 0)
            progress->setText(QLocale().formattedDataSize(received));
        else if (received < total)
            progress->setText(progressText(received, total));
    };
    const std::unique_ptr<HttpTransfer> transfer = co_await NetAccess::send(std::move(get), nullptr);
    bool ok = transfer && transfer->succeeded() && !*writeFailed;
    if (ok) {
        // Whatever body the data handler did not take is written before commit.
        const QByteArray rest = transfer->takeBody();
        ok = out->write(rest) == rest.size() && out->commit();
    }
    if (!ok) {
        // Cancelling leaves no partial file in the folder.
        out->cancelWriting();
        busy.toast(serverText());
    }
    co_return ok;
}
