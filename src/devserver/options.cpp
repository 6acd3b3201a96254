/*
 * Turns the command line into Options, including HOST:PORT endpoints with bracketed IPv6 hosts,
 * and classifies hosts as loopback or reachable as localhost. parseOptions reads the arguments in
 * order, with a later flag overriding an earlier one, and stops at the first error or at --help.
 * The required data folder and the loopback-only rule are checked after every argument is read, so
 * the place of --allow-remote does not matter.
 */
#include "options.h"

#include <charconv>

namespace devserver {

std::string Endpoint::text() const
{
    // Any colon marks an IPv6 host, which is bracketed: "::1" with port 50443 gives "[::1]:50443".
    const bool v6 = host.find(':') != std::string::npos;
    return (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

std::optional<Endpoint> parseEndpoint(const std::string &text)
{
    Endpoint e;
    std::string portText;
    // Bracketed form: "[::1]:8080" gives close = 4, host "::1" and port text "8080".
    if (!text.empty() && text.front() == '[') {
        const size_t close = text.find(']');
        // A ':' must follow ']' directly, and something must follow that ':'.
        if (close == std::string::npos || close + 1 >= text.size() || text[close + 1] != ':')
            return std::nullopt;
        e.host = text.substr(1, close - 1);
        portText = text.substr(close + 2);
    } else {
        const size_t colon = text.rfind(':');
        // Without brackets exactly one colon is allowed, so a bare IPv6 host such as "::1:80" is
        // rejected.
        if (colon == std::string::npos || text.find(':') != colon)
            return std::nullopt;
        e.host = text.substr(0, colon);
        portText = text.substr(colon + 1);
    }
    // "host:" and ":80" are both rejected.
    if (e.host.empty() || portText.empty())
        return std::nullopt;
    const auto r = std::from_chars(portText.data(), portText.data() + portText.size(), e.port);
    // from_chars accepts a sign, so "-1" parses and is rejected by the range check; trailing text
    // such as "80x" fails the r.ptr test.
    if (r.ec != std::errc() || r.ptr != portText.data() + portText.size() || e.port < 0 || e.port > 65535)
        return std::nullopt;
    return e;
}

bool isLoopback(const std::string &host)
{
    // A textual check without name resolution: "localhost", "::1" or anything starting "127.".
    return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

bool servesLocalhost(const std::string &host)
{
    // The wildcards are added because a server bound to them also answers on loopback.
    return isLoopback(host) || host == "0.0.0.0" || host == "::";
}

std::string usage()
{
    return "usage: qel-devserver --data DIR [--grpc HOST:PORT] [--web HOST:PORT] [--seed demo]\n"
           "                     [--public-url URL] [--super-admin ACCOUNT] [--token-ttl SECONDS]\n"
           "                     [--allow-remote]\n"
           "\n"
           "  --data DIR          data folder; created with database, objects, certificates and keys on first start\n"
           "  --grpc HOST:PORT    gRPC address (default 127.0.0.1:50443; port 0 picks a free one)\n"
           "  --web HOST:PORT     HTTPS object store address (default 127.0.0.1:50444; port 0 picks a free one)\n"
           "  --seed demo         fill a new data folder with demo data and write DIR/demo-accounts.txt\n"
           "  --public-url URL    base of public object links (default https://localhost:<web port>)\n"
           "  --super-admin ACCT  the account exempt from rights checks (kept in DIR/server.ini)\n"
           "  --token-ttl SECONDS lifetime of session tokens (default 604800, one week)\n"
           "  --allow-remote      allow addresses other than loopback\n";
}

std::optional<Options> parseOptions(int argc, char **argv, std::string *error)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // value consumes the next argument by advancing i, so the loop never reads a flag's value
        // as a flag.
        auto value = [&](std::string &out) {
            if (i + 1 >= argc) {
                *error = arg + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--data") {
            if (!value(o.dataDir))
                return std::nullopt;
        } else if (arg == "--grpc" || arg == "--web") {
            if (!value(v))
                return std::nullopt;
            const auto e = parseEndpoint(v);
            if (!e) {
                *error = arg + ": \"" + v + "\" is not HOST:PORT";
                return std::nullopt;
            }
            (arg == "--grpc" ? o.grpc : o.web) = *e;
        } else if (arg == "--seed") {
            if (!value(o.seed))
                return std::nullopt;
            if (o.seed != "demo") {
                *error = "--seed: only \"demo\" is known";
                return std::nullopt;
            }
        } else if (arg == "--public-url") {
            if (!value(o.publicUrl))
                return std::nullopt;
            // rfind with position 0 is a starts-with test.
            if (o.publicUrl.rfind("https://", 0) != 0) {
                *error = "--public-url must start with https://";
                return std::nullopt;
            }
        } else if (arg == "--super-admin") {
            if (!value(o.superAdmin))
                return std::nullopt;
        } else if (arg == "--token-ttl") {
            if (!value(v))
                return std::nullopt;
            const auto r = std::from_chars(v.data(), v.data() + v.size(), o.tokenTtl);
            // Zero, negatives and trailing text are all refused; a number too large for int64_t
            // fails through r.ec.
            if (r.ec != std::errc() || r.ptr != v.data() + v.size() || o.tokenTtl < 1) {
                *error = "--token-ttl needs a positive number of seconds";
                return std::nullopt;
            }
        } else if (arg == "--allow-remote") {
            o.allowRemote = true;
        } else if (arg == "--help" || arg == "-h") {
            *error = "";
            // An empty error is how main tells --help from a failure; it returns at once, so help
            // works without --data.
            return std::nullopt;
        } else {
            *error = "unknown argument " + arg;
            return std::nullopt;
        }
    }
    if (o.dataDir.empty()) {
        *error = "--data DIR is required";
        return std::nullopt;
    }
    if (!o.allowRemote) {
        // The default endpoints are loopback, so only an explicit non-loopback --grpc or --web can
        // fail here.
        for (const Endpoint *e : {&o.grpc, &o.web})
            if (!isLoopback(e->host)) {
                *error = e->text() + " is not a loopback address; pass --allow-remote to serve other hosts";
                return std::nullopt;
            }
    }
    return o;
}

} // namespace devserver
