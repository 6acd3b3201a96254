/*
 * Builds an EC P-256 certificate authority and server certificates it signs, exchanging everything
 * with callers as PEM strings through OpenSSL. newCertificate fills the parts both kinds share:
 * version, random serial, validity, public key and subject CN. makeAuthority then self-issues and
 * self-signs. makeServerCertificate parses the authority back from PEM, takes its subject as
 * issuer and signs with its key. OpenSSL objects are held in unique_ptrs with Deleter, so every
 * return path frees them. Failed key generation, parsing or signing returns an empty PemPair,
 * which valid() reports.
 */
#include "tls/cert_authority.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>

namespace tls {
namespace {

// Binds the OpenSSL free function as a template argument, so the deleter is stateless and each
// handle stays a single pointer.
template <class T, void (*F)(T *)>
struct Deleter {
    void operator()(T *p) const { F(p); }
};
using PKey = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using Cert = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using Bio = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;

PKey newKey()
{
    // OpenSSL 3 one-call key generation; null on failure, which callers check.
    return PKey(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
}

std::string toPem(EVP_PKEY *key)
{
    Bio bio(BIO_new(BIO_s_mem()));
    if (!PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr))
        return {};
    char *data = nullptr;
    // BIO_get_mem_data returns the length and points data into the BIO's own buffer, which is not
    // NUL-terminated. The string is therefore built from the length and copied before the BIO is
    // freed.
    const long n = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, size_t(n));
}

std::string toPem(X509 *cert)
{
    Bio bio(BIO_new(BIO_s_mem()));
    if (!PEM_write_bio_X509(bio.get(), cert))
        return {};
    char *data = nullptr;
    const long n = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, size_t(n));
}

PKey keyFromPem(const std::string &pem)
{
    // The memory BIO is a read-only view over pem without a copy, so pem must outlive it, as it
    // does within this function.
    Bio bio(BIO_new_mem_buf(pem.data(), int(pem.size())));
    return PKey(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
}

Cert certFromPem(const std::string &pem)
{
    Bio bio(BIO_new_mem_buf(pem.data(), int(pem.size())));
    return Cert(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
}

bool addExtension(X509 *cert, X509 *issuer, int nid, const std::string &value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // The context gives extensions the issuer and subject. It is set without a config database, so
    // values cannot refer to config sections.
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION *ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
    if (!ext)
        return false;
    // X509_add_ext stores its own copy, so the local extension is freed whether or not adding
    // worked.
    const bool ok = X509_add_ext(cert, ext, -1) == 1;
    X509_EXTENSION_free(ext);
    return ok;
}

Cert newCertificate(EVP_PKEY *key, const std::string &commonName, int days)
{
    Cert cert(X509_new());
    // Versions count from zero, so 2 means an X.509 v3 certificate, which extensions require.
    X509_set_version(cert.get(), 2);
    unsigned char serial[16];
    RAND_bytes(serial, sizeof serial);
    // Clearing the top bit keeps the 128-bit serial positive when encoded as a DER INTEGER.
    serial[0] &= 0x7f;
    BIGNUM *bn = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert.get()));
    BN_free(bn);
    // notBefore is set one hour back so a peer whose clock runs slightly behind still accepts the
    // certificate. notAfter is days times 86400 seconds; for example, 365 days gives 31536000
    // seconds.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), long(days) * 24 * 3600);
    X509_set_pubkey(cert.get(), key);
    X509_NAME *name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char *>(commonName.c_str()),
                               -1, -1, 0);
    return cert;
}

} // namespace

PemPair makeAuthority(const std::string &commonName, int days)
{
    PKey key = newKey();
    if (!key)
        return {};
    Cert cert = newCertificate(key.get(), commonName, days);
    // Self-issued: the issuer name is the certificate's own subject.
    X509_set_issuer_name(cert.get(), X509_get_subject_name(cert.get()));
    addExtension(cert.get(), cert.get(), NID_basic_constraints, "critical,CA:TRUE");
    addExtension(cert.get(), cert.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
    // The "hash" identifier is computed from the public key, which newCertificate has already set.
    addExtension(cert.get(), cert.get(), NID_subject_key_identifier, "hash");
    // Signing comes last because the signature covers the extensions added above.
    if (!X509_sign(cert.get(), key.get(), EVP_sha256()))
        return {};
    return {toPem(cert.get()), toPem(key.get())};
}

PemPair makeServerCertificate(const PemPair &authority, const std::vector<std::string> &dnsNames,
                              const std::vector<std::string> &ipAddresses, int days)
{
    PKey caKey = keyFromPem(authority.keyPem);
    Cert caCert = certFromPem(authority.certPem);
    PKey key = newKey();
    if (!caKey || !caCert || !key)
        return {};
    // The CN is the first DNS name, else the first IP, else "server"; for example, dnsNames
    // {"localhost"} gives CN "localhost".
    const std::string cn = dnsNames.empty() ? (ipAddresses.empty() ? "server" : ipAddresses.front()) : dnsNames.front();
    Cert cert = newCertificate(key.get(), cn, days);
    X509_set_issuer_name(cert.get(), X509_get_subject_name(caCert.get()));
    std::string san;
    for (const auto &d : dnsNames)
        san += (san.empty() ? "" : ",") + std::string("DNS:") + d;
    for (const auto &ip : ipAddresses)
        san += (san.empty() ? "" : ",") + std::string("IP:") + ip;
    // CA:FALSE and serverAuth limit the certificate to a TLS server that cannot sign further
    // certificates.
    addExtension(cert.get(), caCert.get(), NID_basic_constraints, "critical,CA:FALSE");
    addExtension(cert.get(), caCert.get(), NID_key_usage, "critical,digitalSignature,keyEncipherment");
    addExtension(cert.get(), caCert.get(), NID_ext_key_usage, "serverAuth");
    // With no names at all, no subject alternative name extension is added.
    if (!san.empty())
        addExtension(cert.get(), caCert.get(), NID_subject_alt_name, san);
    if (!X509_sign(cert.get(), caKey.get(), EVP_sha256()))
        return {};
    return {toPem(cert.get()), toPem(key.get())};
}

} // namespace tls
