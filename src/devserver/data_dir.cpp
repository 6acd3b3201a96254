/*
 * Prepares the server's data folder on each start. It creates owner-only folders and takes an
 * exclusive lock on .lock, so a second server on the same folder fails. It then loads or generates
 * the three secrets, loads or makes a private certificate authority and a server certificate
 * signed by it, and reads super_admin from server.ini. Every file it writes goes through
 * writePrivateFile, which writes a .new sibling with mode 0600 and renames it over the target.
 * saveSuperAdmin and writeConsoleIni take the DataDir that openDataDir filled, and console.ini
 * copies its signing key, CA path and super admin.
 */
#include "data_dir.h"

#include "crypto.h"
#include "tls/cert_authority.h"

#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cctype>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace devserver {

namespace fs = std::filesystem;

namespace {

// Lifetimes in days: the authority lasts ten years and each server certificate 825 days. A server
// certificate is remade once 30 or fewer days remain.
constexpr int kCaDays = 3650;
constexpr int kServerDays = 825;
constexpr int kRenewDays = 30;

// Returns the whole file as bytes, or nullopt only when the file cannot be opened; an empty file
// gives an empty string.
std::optional<std::string> readFile(const fs::path &file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool makePrivateDir(const fs::path &dir, std::string *error)
{
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir)) {
        *error = "cannot create folder " + dir.string() + ": " + ec.message();
        return false;
    }
    // The mode becomes exactly 0700 even for a folder that already existed, and a failure to set
    // it does not fail the call.
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace, ec);
    return true;
}

// A secret kept in a file; made on first use; a file that holds something else is refused.
std::optional<std::string> secret(const fs::path &file, size_t length, std::string *error)
{
    if (auto text = readFile(file)) {
        // Trailing CR and LF are stripped, so a hand-edited file with a final newline still
        // matches. The rest must be exactly length letters or digits: for example, a 64-character
        // token secret containing a space is refused, not replaced.
        std::string value = *text;
        while (!value.empty() && (value.back() == '\n' || value.back() == '\r'))
            value.pop_back();
        bool ok = value.size() == length;
        for (char c : value)
            ok = ok && std::isalnum(static_cast<unsigned char>(c));
        if (!ok) {
            *error = file.string() + " does not hold " + std::to_string(length) + " letters and digits";
            return std::nullopt;
        }
        return value;
    }
    // When no file can be read, a fresh value is made and stored with a trailing newline, which
    // the read path above strips.
    const std::string value = crypto::randomAlnum(length);
    if (!writePrivateFile(file, value + "\n")) {
        *error = "cannot write " + file.string();
        return std::nullopt;
    }
    return value;
}

// Days until the certificate expires; negative when expired or unreadable.
long daysLeft(const std::string &pem)
{
    // The BIO only reads the string's buffer and is freed right after parsing; the parsed
    // certificate is freed on its own.
    BIO *bio = BIO_new_mem_buf(pem.data(), int(pem.size()));
    X509 *cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    if (!cert)
        return -1;
    int days = 0, seconds = 0;
    // A null start makes ASN1_TIME_diff measure from the current time to notAfter, so days turns
    // negative once the certificate has lapsed. The leftover seconds are dropped.
    const bool ok = ASN1_TIME_diff(&days, &seconds, nullptr, X509_get0_notAfter(cert)) == 1;
    X509_free(cert);
    return ok ? days : -1;
}

// Wraps a value in double quotes for the ini files and puts a backslash before each quote or
// backslash, so ab"c becomes "ab\"c".
std::string quoted(const std::string &value)
{
    std::string out = "\"";
    for (char c : value) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

} // namespace

bool writePrivateFile(const fs::path &file, const std::string &text)
{
    // The text goes to file.new first and is renamed over file only after a complete write and
    // close. A reader therefore sees either the old file or the whole new one, and on failure the
    // target stays as it was.
    const fs::path tmp = file.string() + ".new";
    // O_TRUNC empties a .new left by an earlier attempt. The 0600 mode applies only when the file
    // is created, and the umask can narrow it then.
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    size_t done = 0;
    while (done < text.size()) {
        // write may store fewer bytes than asked, so the loop continues from done until every byte
        // is written; a return of 0 or an error abandons the write.
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        done += size_t(n);
    }
    ::fchmod(fd, 0600);
    // fchmod sets 0600 explicitly because a leftover .new keeps whatever mode it had before.
    if (::close(fd) != 0)
        return false;
    std::error_code ec;
    fs::rename(tmp, file, ec);
    return !ec;
}

std::optional<DataDir> openDataDir(const Options &options, std::string *error)
{
    DataDir dir;
    std::error_code ec;
    // A relative folder is resolved against the current directory once, here, so every path below
    // and the check-in marker use the absolute form.
    dir.root = fs::absolute(options.dataDir, ec);
    if (ec) {
        *error = "bad data folder " + options.dataDir;
        return std::nullopt;
    }
    if (!makePrivateDir(dir.root, error) || !makePrivateDir(dir.root / "secrets", error) ||
        !makePrivateDir(dir.root / "tls", error) || !makePrivateDir(dir.objectsDir(), error))
        return std::nullopt;
    // One server per data folder: the lock is held until the process ends.
    const int lockFd = ::open((dir.root / ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // With LOCK_NB, flock fails at once instead of waiting when another process holds the lock. On
    // success the descriptor is not closed, so the lock lasts as long as the process.
    if (lockFd < 0 || ::flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
        *error = "the data folder " + dir.root.string() + " is in use by another qel-devserver";
        if (lockFd >= 0)
            ::close(lockFd);
        return std::nullopt;
    }
    // This is checked before anything touches qel.db, so created tells the caller that this start
    // found no database.
    dir.created = !fs::exists(dir.dbFile());

    // Lengths are in characters: 32 for the signing key and 64 for each of the other two.
    const auto signing = secret(dir.root / "secrets" / "signing_key", 32, error);
    const auto token = secret(dir.root / "secrets" / "token_secret", 64, error);
    const auto storage = secret(dir.root / "secrets" / "storage_key", 64, error);
    if (!signing || !token || !storage)
        return std::nullopt;
    dir.signingKey = *signing;
    dir.tokenSecret = *token;
    dir.storageKey = *storage;

    // The private authority, then a server certificate it signs; renewed when it runs out.
    tls::PemPair ca;
    const auto caCert = readFile(dir.caFile());
    const auto caKey = readFile(dir.root / "tls" / "ca.key");
    // The authority is reused only when both its files can be read. If either is missing, a new
    // authority is made and both files are rewritten.
    if (caCert && caKey) {
        ca = {*caCert, *caKey};
    } else {
        ca = tls::makeAuthority("Qel Devserver Local Authority", kCaDays);
        if (!ca.valid() || !writePrivateFile(dir.root / "tls" / "ca.key", ca.keyPem) ||
            !writePrivateFile(dir.caFile(), ca.certPem)) {
            *error = "cannot make the certificate authority in " + (dir.root / "tls").string();
            return std::nullopt;
        }
        // After the private write, the CA certificate is widened so group and others can read it,
        // since consoles read it through ca_file; the CA key stays 0600.
        fs::permissions(dir.caFile(),
                        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read,
                        ec);
    }
    const auto cert = readFile(dir.certFile());
    const auto key = readFile(dir.keyFile());
    // The certificate is reused only while more than kRenewDays remain. A missing key, an
    // unreadable certificate (daysLeft -1) or one within 30 days of expiry leads to a new
    // certificate from the authority.
    if (cert && key && daysLeft(*cert) > kRenewDays) {
        dir.serverCertPem = *cert;
        dir.serverKeyPem = *key;
    } else {
        std::vector<std::string> names{"localhost"};
        std::vector<std::string> ips{"127.0.0.1", "::1"};
        for (const Endpoint *e : {&options.grpc, &options.web})
            if (!servesLocalhost(e->host))
                (e->host.find_first_not_of("0123456789.:") == std::string::npos ? ips : names).push_back(e->host);
        const tls::PemPair server = tls::makeServerCertificate(ca, names, ips, kServerDays);
        if (!server.valid() || !writePrivateFile(dir.keyFile(), server.keyPem) ||
            !writePrivateFile(dir.certFile(), server.certPem)) {
            *error = "cannot make the server certificate in " + (dir.root / "tls").string();
            return std::nullopt;
        }
        dir.serverCertPem = server.certPem;
        dir.serverKeyPem = server.keyPem;
    }

    // A minimal ini reader: a line starting with [ sets the section verbatim. Only a line whose
    // key is exactly super_admin, in a section spelled exactly [accounts], counts. Surrounding
    // double quotes are removed, and the last such line wins.
    if (const auto ini = readFile(dir.serverIni())) {
        std::istringstream lines(*ini);
        std::string line, section;
        while (std::getline(lines, line)) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (!line.empty() && line.front() == '[') {
                section = line;
                continue;
            }
            const size_t eq = line.find('=');
            if (section == "[accounts]" && eq != std::string::npos && line.substr(0, eq) == "super_admin") {
                std::string v = line.substr(eq + 1);
                if (v.size() >= 2 && v.front() == '"' && v.back() == '"')
                    v = v.substr(1, v.size() - 2);
                dir.superAdmin = v;
            }
        }
    }
    return dir;
}

void saveSuperAdmin(DataDir &dir, const std::string &account)
{
    dir.superAdmin = account;
    // Rewrites server.ini whole, holding only this setting with the value unquoted. A failed write
    // is not reported, though dir already holds the new account.
    writePrivateFile(dir.serverIni(), "# qel-devserver settings\n[accounts]\nsuper_admin=" + account + "\n");
}

bool writeConsoleIni(const DataDir &dir, const ConsoleIni &ini, std::string *error)
{
    std::string text = "# Written by qel-devserver at every start: a console connects with --config <this file>.\n";
    text += "[backend]\n";
    text += "host=" + ini.host + "\n";
    text += "port=" + std::to_string(ini.port) + "\n";
    // public_url, ca_file and the account names are quoted; host and the signing key are written
    // bare.
    text += "public_url=" + quoted(ini.publicUrl) + "\n";
    text += "ca_file=" + quoted(dir.caFile().string()) + "\n";
    text += "signing_key=" + dir.signingKey + "\n";
    // The demo's check-in marker for the projects' QR codes: 32 upper-case hexadecimal digits, the
    // same for as long as the data directory lives.
    std::string marker = crypto::sha256Hex("qel check-in marker " + dir.root.string()).substr(0, 32);
    for (char &ch : marker)
        ch = char(std::toupper(static_cast<unsigned char>(ch)));
    text += "\n[qrcode]\n";
    text += "checkin_marker=" + marker + "\n";
    text += "\n[accounts]\n";
    text += "super_admin=" + quoted(dir.superAdmin) + "\n";
    text += "default_account=" + quoted(ini.defaultAccount) + "\n";
    if (!writePrivateFile(dir.consoleIni(), text)) {
        *error = "cannot write " + dir.consoleIni().string();
        return false;
    }
    return true;
}

} // namespace devserver
