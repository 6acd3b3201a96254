#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace devserver {

struct Endpoint {
    std::string host;
    int port = 0; // 0: any free port
    std::string text() const;
};

struct Options {
    std::string dataDir;
    Endpoint grpc{"127.0.0.1", 50443};
    Endpoint web{"127.0.0.1", 50444};
    std::string seed;      // "" or "demo"
    std::string publicUrl; // default: https://localhost:<web port>
    std::string superAdmin;
    int64_t tokenTtl = 7 * 24 * 3600;
    bool allowRemote = false;
    int workers = 4;
};

// Reads the command line; on failure answers nothing and puts the reason in *error.
std::optional<Options> parseOptions(int argc, char **argv, std::string *error);
std::string usage();

std::optional<Endpoint> parseEndpoint(const std::string &text);
bool isLoopback(const std::string &host);
// Whether a console on this machine reaches a server bound to this address as "localhost": a
// loopback address, or the wildcard of either family.
bool servesLocalhost(const std::string &host);

} // namespace devserver
