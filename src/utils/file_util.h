#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>

// A picture file read for upload: its bytes, or why it cannot be used.
struct PickedFile {
    QByteArray bytes;
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// Where saveFile wrote: the path, or nothing when cancelled, or the reason it failed.
struct SavedFile {
    QString path;
    QString error;
    bool ok() const { return !path.isEmpty() && error.isEmpty(); }
    bool cancelled() const { return path.isEmpty() && error.isEmpty(); }
};

// Local files and the object store: picking pictures, uploading through presigned links,
// removing objects, saving bytes and downloading into a folder. Nothing here blocks the interface.
class FileUtil {
public:
    // Results of up2Mio.
    static constexpr int kStored = 0;          // the upload answered HTTP 200
    static constexpr int kOtherSuccess = -1;   // another 2xx status
    static constexpr int kPresignRefused = -3; // Presign answered a non-zero Code
    static constexpr int kUploadFailed = -4;   // no answer, an HTTP error status, a failed transfer

    // The file picker, pictures only, one file; empty when cancelled.
    static QCoro::Task<QString> selectFile();
    // Reads a picked file off the interface thread, refusing what is not a complete picture.
    static QCoro::Task<PickedFile> readPicture(QString path);
    static PickedFile readPictureNow(const QString &path);
    // Tells the user that the picked file cannot be used (a toast).
    static void reportUnusablePicture(const QString &path, const QString &why);

    // Asks Presign for a link to bucket/name and sends the bytes there by HTTP PUT.
    static QCoro::Task<int> up2Mio(QString bucket, QString name, QByteArray bytes);
    // Asks the backend to remove bucket/name when both are given; the answer is not examined.
    static QCoro::Task<> rmMio(QString bucket, QString name);

    // The save dialog proposing suggestedName, then the bytes written there off the interface thread.
    static QCoro::Task<SavedFile> saveFile(QByteArray bytes, QString suggestedName = QStringLiteral("qrcode.png"));

    // Lets the user choose a folder and downloads link into it as fileName, showing the progress
    // in the overlay; failures show the toast "err_server". True when the file was written.
    static QCoro::Task<bool> downFile(QString link, QString fileName);

    // Content type by the name's extension (".jpg" -> "image/jpeg").
    static QString contentType(const QString &objectName);
    // public base + "/" + bucket + "/" + name
    static QString publicLink(const QString &bucket, const QString &name);
    // public base + "/file/" + name: archived documents.
    static QString archiveLink(const QString &name);
    // The last path part of name when it is a usable file name, else empty.
    static QString safeFileName(const QString &name);
    // "37.5%": the share arrived, one decimal.
    static QString progressText(qint64 received, qint64 total);
};
