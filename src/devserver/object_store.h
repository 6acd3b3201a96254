#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace devserver {

// Objects as files under one folder: <root>/<bucket>/<name>. Buckets are a fixed list; names are
// short plain file names, so nothing outside the store can be reached. Uploads go through links
// signed with the store's own key that expire.
class ObjectStore {
public:
    ObjectStore(std::filesystem::path root, std::string signingKey);

    // Where the public links start, e.g. "https://localhost:50444" (known once the web port is bound).
    void setPublicBase(std::string base);
    std::string publicBase() const;

    // The buckets that take uploads.
    static bool isUploadBucket(std::string_view bucket);
    // Those and "file", the archived documents, which only the server writes.
    static bool isPublicBucket(std::string_view bucket);
    // 1 to 128 letters, digits, ".", "_" or "-"; not starting with "."; no "..".
    static bool isValidName(std::string_view name);
    // A prefix to list by: empty, or what could start a valid name.
    static bool isValidPrefix(std::string_view prefix);
    static std::string contentType(std::string_view name);

    static constexpr size_t kMaxObjectBytes = 20u << 20;
    static constexpr int64_t kLinkSeconds = 15 * 60;

    // A PUT link for the object, valid until now + kLinkSeconds.
    std::string presignPut(std::string_view bucket, std::string_view name, int64_t now) const;
    bool verifyPut(std::string_view bucket, std::string_view name, std::string_view expires, std::string_view signature,
                   int64_t now) const;

    bool put(std::string_view bucket, std::string_view name, std::string_view bytes);

    // An object arriving in pieces: written aside, moved in place by commit(), so that a reader sees
    // the old object or the new one; dropped when not committed.
    class Incoming {
    public:
        Incoming(ObjectStore &store, std::string_view bucket, std::string_view name);
        ~Incoming();
        Incoming(const Incoming &) = delete;
        Incoming &operator=(const Incoming &) = delete;

        bool ok() const { return m_ok; }
        size_t size() const { return m_size; }
        bool write(const char *data, size_t length);
        bool commit();

    private:
        std::filesystem::path m_target;
        std::filesystem::path m_file;
        std::FILE *m_out = nullptr;
        size_t m_size = 0;
        bool m_ok = false;
    };
    // The file of a stored object, when bucket and name are valid and it exists.
    std::optional<std::filesystem::path> find(std::string_view bucket, std::string_view name) const;
    bool remove(std::string_view bucket, std::string_view name);
    std::vector<std::string> list(std::string_view bucket, std::string_view prefix) const;

    std::string publicUrl(std::string_view bucket, std::string_view name) const;

private:
    std::string signatureFor(std::string_view bucket, std::string_view name, int64_t expires) const;

    std::filesystem::path m_root;
    std::string m_key;
    mutable std::mutex m_mutex;
    std::string m_publicBase;
};

} // namespace devserver
