/*
 * Names, picks, crops, uploads and removes pictures of the object store, and reads and writes
 * picture lists as JSON. Names handed out by this process are kept in a set reached through
 * Services and are never issued twice. Each LogoInfo and LogosInfo owns a token whose weak copies
 * its coroutines hold across every wait; copying, moving or assigning drops it, so an operation
 * resumed afterwards returns without touching the record. An upload needs picked bytes first, from
 * changeFile or pickFile, which openCropper may then crop.
 */
#include "models/logo_info.h"

#include "api/qel_cata.h"
#include "models/json_decode.h"
#include "services/app_settings.h"
#include "services/services.h"
#include "utils/crop.h"
#include "utils/file_util.h"

#include <QSet>

#include <chrono>

namespace {

// Names handed out by this process, "bucket/name": two uploads that would get the same name
// (the same microsecond, or the same number under one prefix) get different ones.
struct IssuedNames {
    QSet<QString> names;
};

QSet<QString> &issuedNames()
{
    return Services::to("LogoInfo").local<IssuedNames>().names;
}

bool claimName(const QString &bucket, const QString &name)
{
    const QString key = bucket + QLatin1Char('/') + name;
    // The key includes the bucket, so the same name may be issued once in each bucket.
    if (issuedNames().contains(key))
        return false;
    issuedNames().insert(key);
    return true;
}

qint64 microsSinceEpoch()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

// A list picture: the current time in microseconds + ".jpg".
QString timedName(const QString &bucket)
{
    qint64 us = microsSinceEpoch();
    // A taken number moves on by one microsecond: if 1234.jpg was already issued, 1235.jpg is
    // tried next.
    while (!claimName(bucket, QString::number(us) + QStringLiteral(".jpg")))
        ++us;
    return QString::number(us) + QStringLiteral(".jpg");
}

// A project description picture: id + "-" + the microsecond part (0-999) of the current time +
// ".jpg". All pictures of a project share the prefix id + "-", and only 1,000 numbers exist, so
// two pictures can draw the same number, in the same millisecond or months apart. The names
// already stored under the prefix (GetPrefix) and those handed out by this process are skipped:
// the next free number is taken, counting on from the drawn one and wrapping after 999; only when
// all 1,000 are in use does the number go past 999. So a new picture never replaces an earlier one.
// Nothing when the stored names cannot be listed: the picture then waits for the next upload.
QCoro::Task<std::optional<QString>> prefixedName(QString bucket, qint64 id)
{
    const QString prefix = QString::number(id) + QLatin1Char('-');
    // The remainder is the lowest three digits of the microsecond count, so the draw lies in 0 to
    // 999.
    const int drawn = int(microsSinceEpoch() % 1000);

    qcata::GetPrefixReq req;
    req.set_bucket(bucket.toStdString());
    req.set_prefix(prefix.toStdString());
    auto reply = co_await QelMio::to().getPrefix(req);
    // A failed request or a non-zero reply code gives nothing rather than a name that may already
    // be stored.
    if (!reply.ok() || reply->code() != 0)
        co_return std::nullopt;
    QSet<QString> stored;
    for (const auto &name : reply->data())
        stored.insert(QString::fromStdString(name));

    for (int step = 0;; ++step) {
        // Example: drawn 998 with 998 and 999 stored tries 998, 999, then wraps to 0; from step
        // 1000 on the number is the step itself, 1000, 1001 and so on.
        const int number = step < 1000 ? (drawn + step) % 1000 : step;
        const QString name = prefix + QString::number(number) + QStringLiteral(".jpg");
        if (!stored.contains(name) && claimName(bucket, name))
            co_return name;
    }
}

} // namespace

// ------------------------------------------------------------------------------------ LogoInfo

LogoInfo::LogoInfo(QelOss oss, qint64 id, bool byId, QString fileName)
    : oss(oss), id(id), fileName(std::move(fileName)), byId(byId)
{
}

// The token is not copied: the copy starts with no operations running on it and with the picker
// closed.
LogoInfo::LogoInfo(const LogoInfo &other)
    : oss(other.oss), id(other.id), fileName(other.fileName), byId(other.byId), _filePath(other._filePath),
      _rawBytes(other._rawBytes), _isPicked(other._isPicked)
{
}

LogoInfo::LogoInfo(LogoInfo &&other) noexcept
    : oss(other.oss), id(other.id), fileName(std::move(other.fileName)), byId(other.byId),
      _filePath(std::move(other._filePath)), _rawBytes(std::move(other._rawBytes)), _isPicked(other._isPicked)
{
    // Operations started on the moved-from record now find their token expired and stop instead of
    // writing into either object.
    other.m_life.reset();
    other._enPicked = false;
}

LogoInfo &LogoInfo::operator=(const LogoInfo &other)
{
    if (this != &other) {
        oss = other.oss;
        id = other.id;
        fileName = other.fileName;
        byId = other.byId;
        _filePath = other._filePath;
        _rawBytes = other._rawBytes;
        _isPicked = other._isPicked;
        // The old token is dropped so operations still running on this object's previous contents
        // no longer write back; the picker flag is reset with it.
        _enPicked = false;
        m_life.reset();
    }
    return *this;
}

LogoInfo &LogoInfo::operator=(LogoInfo &&other) noexcept
{
    if (this != &other) {
        oss = other.oss;
        id = other.id;
        fileName = std::move(other.fileName);
        byId = other.byId;
        _filePath = std::move(other._filePath);
        _rawBytes = std::move(other._rawBytes);
        _isPicked = other._isPicked;
        _enPicked = false;
        m_life.reset();
        other.m_life.reset();
        other._enPicked = false;
    }
    return *this;
}

std::weak_ptr<char> LogoInfo::lifeToken()
{
    // Made lazily on the first asynchronous call and held only here; the weak pointer handed out
    // expires once m_life is reset or the object is destroyed.
    if (!m_life)
        m_life = std::make_shared<char>(0);
    return m_life;
}

QString LogoInfo::bucket() const
{
    return ossBucket(oss);
}

QString LogoInfo::file() const
{
    return byId ? QString::number(id) + QStringLiteral(".jpg") : fileName;
}

QString LogoInfo::url() const
{
    return AppSettings::current().publicBase() + QLatin1Char('/') + bucket() + QLatin1Char('/') + file();
}

bool LogoInfo::pickFile(const QString &path, QString *error)
{
    const PickedFile picked = FileUtil::readPictureNow(path);
    if (!picked.ok()) {
        if (error)
            *error = picked.error;
        return false;
    }
    _filePath = path;
    _rawBytes = picked.bytes;
    _isPicked = true;
    return true;
}

QCoro::Task<bool> LogoInfo::changeFile()
{
    // A second call while the dialog is open returns false at once instead of opening another
    // dialog.
    if (_enPicked)
        co_return false;
    _enPicked = true;
    const std::weak_ptr<char> alive = lifeToken();
    const QString path = co_await FileUtil::selectFile();
    // If the record went away during the dialog it is not touched, not even its picker flag.
    if (alive.expired())
        co_return false;
    // Cleared before the empty-path check, so cancelling the dialog lets the user open it again.
    _enPicked = false;
    if (path.isEmpty())
        co_return false;
    const PickedFile picked = co_await FileUtil::readPicture(path);
    if (alive.expired())
        co_return false;
    if (!picked.ok()) {
        FileUtil::reportUnusablePicture(path, picked.error);
        co_return false;
    }
    _filePath = path;
    _rawBytes = picked.bytes;
    _isPicked = true;
    co_return true;
}

QCoro::Task<bool> LogoInfo::openCropper(double ratio)
{
    if (_rawBytes.isEmpty())
        co_return false;
    const std::weak_ptr<char> alive = lifeToken();
    // The editor gets a copy of the bytes, since the record may change or vanish while it is open.
    const QByteArray picked = _rawBytes;
    const std::optional<QByteArray> cropped = co_await Crop::edit(picked, ratio);
    if (alive.expired() || !cropped)
        co_return false;
    _rawBytes = *cropped;
    co_return true;
}

QCoro::Task<int> LogoInfo::upload(std::optional<qint64> newid, bool prefix)
{
    if (!_isPicked || _rawBytes.isEmpty())
        co_return kNothingToUpload;
    // The id is set first, so a picture named by id, or a prefix built from it, uses the new one.
    if (newid)
        id = *newid;
    const std::weak_ptr<char> alive = lifeToken();
    if (!byId && fileName.isEmpty()) {
        if (prefix) {
            const QString bucketName = bucket();
            // Bucket and id are copied to locals before the wait, as the record may be gone when
            // the coroutine resumes.
            const qint64 owner = id;
            const std::optional<QString> name = co_await prefixedName(bucketName, owner);
            if (alive.expired() || !name)
                co_return FileUtil::kUploadFailed;
            // A name set meanwhile, for example by an overlapping upload of the same record, is
            // kept and the drawn one is dropped.
            if (fileName.isEmpty())
                fileName = *name;
        } else {
            fileName = timedName(bucket());
        }
    }
    const QString bucketName = bucket();
    const QString name = file();
    const QByteArray bytes = _rawBytes;
    const int code = co_await FileUtil::up2Mio(bucketName, name, bytes);
    // Only what was sent is done: bytes picked again meanwhile stay pending.
    if (code == FileUtil::kStored && !alive.expired() && _rawBytes == bytes)
        _isPicked = false;
    co_return code;
}

nlohmann::ordered_json LogoInfo::toJson() const
{
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    out["file"] = fileName.toStdString();
    return out;
}

// ------------------------------------------------------------------------------------ LogosInfo

LogosInfo::LogosInfo(const LogosInfo &other) : oss(other.oss), logos(other.logos) {}

LogosInfo::LogosInfo(LogosInfo &&other) noexcept : oss(other.oss), logos(std::move(other.logos))
{
    // A list upload running on the moved-from list stops at its next step.
    other.m_life.reset();
}

LogosInfo &LogosInfo::operator=(const LogosInfo &other)
{
    if (this != &other) {
        oss = other.oss;
        logos = other.logos;
        m_life.reset();
    }
    return *this;
}

LogosInfo &LogosInfo::operator=(LogosInfo &&other) noexcept
{
    if (this != &other) {
        oss = other.oss;
        logos = std::move(other.logos);
        m_life.reset();
        other.m_life.reset();
    }
    return *this;
}

std::weak_ptr<char> LogosInfo::lifeToken()
{
    if (!m_life)
        m_life = std::make_shared<char>(0);
    return m_life;
}

LogosInfo LogosInfo::fromJson(QelOss oss, const nlohmann::ordered_json &array, QString *error)
{
    LogosInfo out(oss);
    QStringList problems;
    if (!array.is_array()) {
        problems << QStringLiteral("the picture list is a %1, not an array").arg(QString::fromUtf8(array.type_name()));
    } else {
        // Example: [{"file":"a.jpg"}, 5] gives one picture and the error "picture 1 has no text
        // "file""; later elements are still read.
        for (size_t i = 0; i < array.size(); ++i) {
            const auto &element = array[i];
            const auto file = element.is_object() ? element.find("file") : element.end();
            if (!element.is_object() || file == element.end() || !file->is_string()) {
                problems << QStringLiteral("picture %1 has no text \"file\"").arg(i);
                continue;
            }
            // The element's name is kept in fileName; whether file() uses it depends on ossById
            // for the bucket.
            out.logos.append(LogoInfo(oss, 0, ossById(oss), QString::fromStdString(file->get<std::string>())));
        }
    }
    if (error)
        *error = problems.join(QStringLiteral("; "));
    return out;
}

LogosInfo LogosInfo::decode(QelOss oss, const QString &text, QString *error)
{
    if (error)
        error->clear();
    if (text.trimmed().isEmpty())
        return LogosInfo(oss);
    // Exceptions are off, so malformed text yields a discarded value instead of throwing.
    const auto parsed = nlohmann::ordered_json::parse(text.toStdString(), nullptr, false);
    if (parsed.is_discarded()) {
        if (error)
            *error = QStringLiteral("the picture list is not JSON");
        return LogosInfo(oss);
    }
    return fromJson(oss, parsed, error);
}

nlohmann::ordered_json LogosInfo::toJson() const
{
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const auto &logo : logos)
        out.push_back(logo.toJson());
    return out;
}

QString LogosInfo::encode() const
{
    return QString::fromStdString(json_decode::dump(toJson()));
}

QCoro::Task<bool> LogosInfo::upload()
{
    const std::weak_ptr<char> alive = lifeToken();
    bool allStored = true;
    for (qsizetype i = 0; i < logos.size(); ++i) {
        // Pictures are uploaded one at a time, each awaited before the next starts; a failure does
        // not stop the rest.
        const int code = co_await logos[i].upload();
        // If the list was moved, assigned or destroyed during this upload, the remaining pictures
        // are left alone and false is returned.
        if (alive.expired())
            co_return false;
        if (code != FileUtil::kStored && code != LogoInfo::kNothingToUpload)
            allStored = false;
    }
    co_return allStored;
}

bool LogosInfo::removeAt(int index)
{
    if (index < 0 || index >= logos.size())
        return false;
    const LogoInfo &logo = logos.at(index);
    // A picture with pending bytes is only dropped from the list; any other is also deleted from
    // the store, and rmMio's result is not checked here.
    if (!logo.isPicked())
        FileUtil::rmMio(logo.bucket(), logo.file());
    logos.removeAt(index);
    return true;
}
