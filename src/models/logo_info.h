#pragma once

#include "models/qel_oss.h"

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

// One picture of the object store: its bucket and name, and, once the user picked a file, the
// bytes waiting to be uploaded.
//
// Asynchronous operations (changeFile, openCropper, upload) write back into this record only while
// it is still the same object: a record that is destroyed, moved from or assigned to meanwhile is
// left alone, so a screen closed during a file dialog or an upload is safe.
class LogoInfo {
public:
    QelOss oss = QelOss::user;
    qint64 id = 0;
    QString fileName;  // the object's name when it is not named by id
    bool byId = true;  // named id + ".jpg"
    QString _filePath; // local path of a picked file not uploaded yet
    QByteArray _rawBytes;
    bool _isPicked = false; // picked bytes wait for upload
    bool _enPicked = false; // the file picker is open for this picture

    LogoInfo() = default;
    LogoInfo(QelOss oss, qint64 id, bool byId = true, QString fileName = {});
    LogoInfo(const LogoInfo &other);
    LogoInfo(LogoInfo &&other) noexcept;
    LogoInfo &operator=(const LogoInfo &other);
    LogoInfo &operator=(LogoInfo &&other) noexcept;
    ~LogoInfo() = default;

    // The bucket's name, e.g. "qeluser".
    QString bucket() const;
    // The object's name: id + ".jpg" when named by id, else fileName.
    QString file() const;
    // The public link: the settings' public base + "/" + bucket + "/" + file.
    QString url() const;
    bool isPicked() const { return _isPicked; }

    // Lets the user pick a picture file; true when one was picked and read. False at once while the
    // picker is already open for this picture. A file that is not a readable, complete picture is
    // refused with a toast.
    QCoro::Task<bool> changeFile();
    // Takes the file at path as the picked picture; false (and nothing changed) when it cannot be read.
    bool pickFile(const QString &path, QString *error = nullptr);
    // Opens the crop screen for the picked bytes; true when they were replaced by the cropped picture.
    QCoro::Task<bool> openCropper(double ratio);

    // Result of upload() when nothing was pending.
    static constexpr int kNothingToUpload = 1;
    // Sends the picked bytes to the store (see FileUtil::up2Mio for the result codes). newid sets
    // the record id first; a list picture without a name is named at this moment: with prefix
    // id + "-" + a number + ".jpg" (project description pictures), else the current time in
    // microseconds + ".jpg". A picture that fails stays pending for the next upload.
    QCoro::Task<int> upload(std::optional<qint64> newid = std::nullopt, bool prefix = false);

    // {"file": fileName}
    nlohmann::ordered_json toJson() const;

private:
    friend class LogosInfo;
    // Made when an asynchronous operation starts; dropped when this object stops being itself.
    std::weak_ptr<char> lifeToken();
    std::shared_ptr<char> m_life;
};

// An ordered list of pictures in one bucket, stored in records as a JSON array of {"file": name}.
class LogosInfo {
public:
    QelOss oss = QelOss::ban;
    QList<LogoInfo> logos;

    LogosInfo() = default;
    explicit LogosInfo(QelOss oss) : oss(oss) {}
    LogosInfo(const LogosInfo &other);
    LogosInfo(LogosInfo &&other) noexcept;
    LogosInfo &operator=(const LogosInfo &other);
    LogosInfo &operator=(LogosInfo &&other) noexcept;
    ~LogosInfo() = default;

    // One picture per element, with the element's "file" as its name, id 0, named by id only in
    // the buckets of that kind. Elements that are not objects with a text "file" are skipped and
    // reported in *error; a value that is not an array gives an empty list and an error.
    static LogosInfo fromJson(QelOss oss, const nlohmann::ordered_json &array, QString *error = nullptr);
    // The same from JSON text; the empty text is the empty list.
    static LogosInfo decode(QelOss oss, const QString &text, QString *error = nullptr);

    nlohmann::ordered_json toJson() const;
    // Compact JSON text of toJson().
    QString encode() const;

    // Uploads the pictures one after another in list order; true when none is left pending.
    QCoro::Task<bool> upload();
    // Takes the picture at index out of the list; a stored one (not a picked file) is removed from
    // the store at once. False for an index outside the list.
    bool removeAt(int index);

    int size() const { return int(logos.size()); }
    bool isEmpty() const { return logos.isEmpty(); }

private:
    std::weak_ptr<char> lifeToken();
    std::shared_ptr<char> m_life;
};
