#pragma once

#include "options.h"

#include <filesystem>
#include <optional>
#include <string>

namespace devserver {

// The data folder: everything the server keeps between starts.
//   qel.db            the database           objects/   stored objects, objects/file/ the archives
//   tls/              private CA and server certificate for localhost, 127.0.0.1 and ::1
//   secrets/          signing key (shared with the console), token secret, storage link key
//   server.ini        [accounts] super_admin
//   console.ini       what a console needs to connect, rewritten at every start
//   demo-accounts.txt the demo accounts (role, account, password; tab separated)
//   server.log        the log
struct DataDir {
    std::filesystem::path root;
    bool created = false; // the database did not exist before this start

    std::string signingKey;
    std::string tokenSecret;
    std::string storageKey;
    std::string serverCertPem;
    std::string serverKeyPem;
    std::string superAdmin;

    std::filesystem::path dbFile() const { return root / "qel.db"; }
    std::filesystem::path objectsDir() const { return root / "objects"; }
    std::filesystem::path caFile() const { return root / "tls" / "ca.pem"; }
    std::filesystem::path certFile() const { return root / "tls" / "server.pem"; }
    std::filesystem::path keyFile() const { return root / "tls" / "server.key"; }
    std::filesystem::path consoleIni() const { return root / "console.ini"; }
    std::filesystem::path serverIni() const { return root / "server.ini"; }
    std::filesystem::path accountsFile() const { return root / "demo-accounts.txt"; }
    std::filesystem::path logFile() const { return root / "server.log"; }
};

// Opens the folder, creating on first start what is missing (folders, keys, certificates).
std::optional<DataDir> openDataDir(const Options &options, std::string *error);

void saveSuperAdmin(DataDir &dir, const std::string &account);

struct ConsoleIni {
    std::string host;
    int port = 0;
    std::string publicUrl;
    std::string defaultAccount;
};
bool writeConsoleIni(const DataDir &dir, const ConsoleIni &ini, std::string *error);

// Writes a file readable by its owner only.
bool writePrivateFile(const std::filesystem::path &file, const std::string &text);

} // namespace devserver
