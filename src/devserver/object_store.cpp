/*
 * Keeps objects as plain files at root/bucket/name, and every entry point checks the bucket
 * against a fixed list and the name against strict character rules before touching the file
 * system. Data arrives through Incoming, which writes into root/.incoming and renames the file
 * into place on commit. Upload links carry an expiry and an HMAC-SHA256 over method, bucket, name
 * and expiry, keyed with the store's key, and verifyPut recomputes that signature. The public base
 * is set once the web port is known while other threads may already read it, so the mutex guards
 * it.
 */
#include "object_store.h"

#include "crypto.h"

#include <algorithm>
#include <charconv>

namespace devserver {

namespace fs = std::filesystem;

namespace {

// "file" is absent here: it counts as public for reading, but verifyPut never accepts an upload to
// it.
constexpr std::string_view kUploadBuckets[] = {"qeluser", "qelshop", "qelgoods", "qelcata",
                                               "qeltag",  "qelban",  "qelcard",  "qelstar"};

bool isNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '-';
}

} // namespace

ObjectStore::ObjectStore(fs::path root, std::string signingKey) : m_root(std::move(root)), m_key(std::move(signingKey))
{
    // Created up front so Incoming can open its temporary files; this overload throws on failure.
    fs::create_directories(m_root / ".incoming");
}

void ObjectStore::setPublicBase(std::string base)
{
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    std::lock_guard lock(m_mutex);
    m_publicBase = std::move(base);
}

std::string ObjectStore::publicBase() const
{
    std::lock_guard lock(m_mutex);
    // A copy is returned so the caller holds nothing tied to the lock.
    return m_publicBase;
}

bool ObjectStore::isUploadBucket(std::string_view bucket)
{
    return std::find(std::begin(kUploadBuckets), std::end(kUploadBuckets), bucket) != std::end(kUploadBuckets);
}

bool ObjectStore::isPublicBucket(std::string_view bucket)
{
    return bucket == "file" || isUploadBucket(bucket);
}

bool ObjectStore::isValidName(std::string_view name)
{
    // With no '/' allowed, a leading dot and any ".." rejected, a name stays one entry inside its
    // bucket: "a.b" passes, ".env" and "a..b" fail.
    if (name.empty() || name.size() > 128 || name.front() == '.' || name.find("..") != std::string_view::npos)
        return false;
    return std::all_of(name.begin(), name.end(), isNameChar);
}

bool ObjectStore::isValidPrefix(std::string_view prefix)
{
    // A prefix is only compared against names, never used as a path, so ".." inside it is not
    // checked.
    return prefix.empty() ||
           (prefix.size() <= 128 && prefix.front() != '.' && std::all_of(prefix.begin(), prefix.end(), isNameChar));
}

std::string ObjectStore::contentType(std::string_view name)
{
    const size_t dot = name.rfind('.');
    // "photo.JPG" gives "jpg" and so image/jpeg; a name without a dot gives an empty extension and
    // falls through to application/octet-stream.
    std::string ext = dot == std::string_view::npos ? std::string() : std::string(name.substr(dot + 1));
    // The unsigned char parameter keeps tolower defined for bytes above 127.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (ext == "jpg" || ext == "jpeg")
        return "image/jpeg";
    if (ext == "png")
        return "image/png";
    if (ext == "gif")
        return "image/gif";
    if (ext == "webp")
        return "image/webp";
    if (ext == "pdf")
        return "application/pdf";
    if (ext == "txt")
        return "text/plain; charset=utf-8";
    return "application/octet-stream";
}

std::string ObjectStore::signatureFor(std::string_view bucket, std::string_view name, int64_t expires) const
{
    // Fields are newline-separated; valid names cannot contain a newline, so two different bucket
    // and name pairs never give the same text.
    std::string text = "PUT\n";
    text += bucket;
    text += '\n';
    text += name;
    text += '\n';
    text += std::to_string(expires);
    return crypto::toHex(crypto::hmacSha256(m_key, text));
}

std::string ObjectStore::presignPut(std::string_view bucket, std::string_view name, int64_t now) const
{
    // E.g. now = 1000 gives expires = 1900, 15 minutes later.
    const int64_t expires = now + kLinkSeconds;
    return publicUrl(bucket, name) + "?expires=" + std::to_string(expires) +
           "&signature=" + signatureFor(bucket, name, expires);
}

bool ObjectStore::verifyPut(std::string_view bucket, std::string_view name, std::string_view expires,
                            std::string_view signature, int64_t now) const
{
    if (!isUploadBucket(bucket) || !isValidName(name))
        return false;
    int64_t when = 0;
    const auto r = std::from_chars(expires.data(), expires.data() + expires.size(), when);
    // The expiry must be all digits with nothing after them; a link is still accepted in its exact
    // expiry second.
    if (r.ec != std::errc() || r.ptr != expires.data() + expires.size() || when < now)
        return false;
    // The signature is recomputed from the parsed expiry and compared in constant time.
    return crypto::constantTimeEqual(signature, signatureFor(bucket, name, when));
}

ObjectStore::Incoming::Incoming(ObjectStore &store, std::string_view bucket, std::string_view name)
{
    // On a bad bucket or name, m_ok stays false and m_file empty: write and commit fail, and the
    // destructor removes nothing.
    if (!isPublicBucket(bucket) || !isValidName(name))
        return;
    std::error_code ec;
    const fs::path dir = store.m_root / bucket;
    // A failure here is ignored; it surfaces when commit's rename fails.
    fs::create_directories(dir, ec);
    m_target = dir / name;
    // A random 12-hex-digit suffix keeps concurrent uploads of the same name in separate temporary
    // files.
    m_file = store.m_root / ".incoming" / (std::string(name) + "." + crypto::toHex(crypto::randomBytes(6)));
    m_out = std::fopen(m_file.c_str(), "wb");
    m_ok = m_out != nullptr;
}

ObjectStore::Incoming::~Incoming()
{
    // An uncommitted temporary file is removed; after a successful commit m_file is empty, so
    // nothing is.
    if (m_out)
        std::fclose(m_out);
    std::error_code ec;
    if (!m_file.empty())
        fs::remove(m_file, ec);
}

bool ObjectStore::Incoming::write(const char *data, size_t length)
{
    if (!m_ok)
        return false;
    // Once the total would pass kMaxObjectBytes (20 MiB), or a write falls short, m_ok turns false
    // and every later write fails at the top.
    if (m_size + length > kMaxObjectBytes || std::fwrite(data, 1, length, m_out) != length)
        m_ok = false;
    m_size += length;
    return m_ok;
}

bool ObjectStore::Incoming::commit()
{
    if (!m_ok)
        return false;
    // fclose is checked because buffered data is flushed there and may fail.
    const bool closed = std::fclose(m_out) == 0;
    m_out = nullptr;
    std::error_code ec;
    if (closed)
        fs::rename(m_file, m_target, ec);
    // A failed close or rename leaves the temporary file for the destructor to remove.
    if (!closed || ec)
        return m_ok = false;
    m_file.clear();
    return true;
}

bool ObjectStore::put(std::string_view bucket, std::string_view name, std::string_view bytes)
{
    Incoming incoming(*this, bucket, name);
    // commit runs only after a successful write; empty bytes make an empty object, since a
    // zero-length write succeeds.
    return incoming.write(bytes.data(), bytes.size()) && incoming.commit();
}

std::optional<fs::path> ObjectStore::find(std::string_view bucket, std::string_view name) const
{
    if (!isPublicBucket(bucket) || !isValidName(name))
        return std::nullopt;
    const fs::path p = m_root / bucket / name;
    std::error_code ec;
    // symlink_status does not follow links, so a symbolic link in a bucket is never served.
    if (!fs::is_regular_file(fs::symlink_status(p, ec)))
        return std::nullopt;
    return p;
}

bool ObjectStore::remove(std::string_view bucket, std::string_view name)
{
    if (!isPublicBucket(bucket) || !isValidName(name))
        return false;
    std::error_code ec;
    // Returns false when the object did not exist or could not be removed.
    return fs::remove(m_root / bucket / name, ec);
}

std::vector<std::string> ObjectStore::list(std::string_view bucket, std::string_view prefix) const
{
    std::vector<std::string> out;
    if (!isPublicBucket(bucket) || !isValidPrefix(prefix))
        return out;
    std::error_code ec;
    // A missing bucket folder sets ec on opening, so the loop never runs and the list is empty.
    for (fs::directory_iterator it(m_root / bucket, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // compare(0, prefix.size(), prefix) == 0 means the name starts with prefix, so an empty
        // prefix matches all; entries that are not valid names are skipped.
        if (it->is_regular_file(ec) && isValidName(name) && name.compare(0, prefix.size(), prefix) == 0)
            out.push_back(name);
    }
    // Sorted because directory iteration order is unspecified.
    std::sort(out.begin(), out.end());
    return out;
}

std::string ObjectStore::publicUrl(std::string_view bucket, std::string_view name) const
{
    std::string url = publicBase();
    url += '/';
    url += bucket;
    url += '/';
    url += name;
    return url;
}

} // namespace devserver
