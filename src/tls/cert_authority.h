#pragma once

#include <string>
#include <vector>

// A private certificate authority and the server certificates it signs (EC P-256, SHA-256), for
// the local backend and the tests. Everything is PEM text.
namespace tls {

struct PemPair {
    std::string certPem;
    std::string keyPem;
    bool valid() const { return !certPem.empty() && !keyPem.empty(); }
};

PemPair makeAuthority(const std::string &commonName, int days);

// A certificate for the given host names and IP addresses, signed by the authority.
PemPair makeServerCertificate(const PemPair &authority, const std::vector<std::string> &dnsNames,
                              const std::vector<std::string> &ipAddresses, int days);

} // namespace tls
