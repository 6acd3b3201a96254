/*
 * Wraps OpenSSL and nlohmann json to provide digests, HMAC, random bytes and random strings,
 * base64url coding, PBKDF2-SHA256 password hashes, and HS256 JSON web tokens. hashPassword writes
 * "pbkdf2-sha256$iterations$salt$hash" with a fresh salt, and verifyPassword splits that string
 * and recomputes the hash with the stored salt and count. issueToken signs "header.payload" with
 * HMAC-SHA256, and readToken checks the token's shape and signature before it decodes any JSON.
 * The random helpers all draw from randomBytes, which throws when OpenSSL cannot supply
 * randomness.
 */
#include "crypto.h"

#include <nlohmann/json.hpp>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <charconv>
#include <stdexcept>
#include <vector>

namespace devserver::crypto {

// Each byte becomes two lowercase hex digits, high nibble first, so the output is twice the input
// length.
std::string toHex(std::string_view bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

namespace {

// Odd lengths are rejected. Each pair is parsed in base 16, and the end-pointer check demands that
// both characters be consumed, so a pair like "ag" fails. Both upper- and lowercase digits are
// accepted.
std::optional<std::string> fromHex(std::string_view hex)
{
    if (hex.size() % 2)
        return std::nullopt;
    std::string out;
    for (size_t i = 0; i < hex.size(); i += 2) {
        unsigned v = 0;
        const auto r = std::from_chars(hex.data() + i, hex.data() + i + 2, v, 16);
        if (r.ec != std::errc() || r.ptr != hex.data() + i + 2)
            return std::nullopt;
        out += char(v);
    }
    return out;
}

} // namespace

// Returns the raw 32-byte digest, not hex; sha256Hex converts it.
std::string sha256(std::string_view data)
{
    unsigned char md[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char *>(data.data()), data.size(), md);
    return std::string(reinterpret_cast<char *>(md), sizeof md);
}

std::string sha256Hex(std::string_view data)
{
    return toHex(sha256(data));
}

// Produces 32 lowercase hex characters, the exact form isMd5Form accepts.
std::string md5Hex(std::string_view data)
{
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(data.data(), data.size(), md, &len, EVP_md5(), nullptr);
    return toHex(std::string_view(reinterpret_cast<char *>(md), len));
}

// Returns the raw MAC, 32 bytes for SHA-256. readToken compares it against the decoded signature,
// and issueToken base64url-encodes it.
std::string hmacSha256(std::string_view key, std::string_view data)
{
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    HMAC(EVP_sha256(), key.data(), int(key.size()), reinterpret_cast<const unsigned char *>(data.data()), data.size(),
         md, &len);
    return std::string(reinterpret_cast<char *>(md), len);
}

bool constantTimeEqual(std::string_view a, std::string_view b)
{
    // A length mismatch returns false at once. Equal lengths are compared in time that does not
    // depend on where the bytes differ.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string randomBytes(size_t n)
{
    std::string out(n, '\0');
    // Zero bytes yields an empty string without calling RAND_bytes.
    if (n && RAND_bytes(reinterpret_cast<unsigned char *>(out.data()), int(n)) != 1)
        throw std::runtime_error("no random bytes available");
    return out;
}

namespace {

std::string randomFrom(std::string_view alphabet, size_t n)
{
    std::string out;
    out.reserve(n);
    // Rejection sampling keeps every symbol equally likely.
    const unsigned limit = 256 - 256 % alphabet.size();
    // limit is the largest multiple of the alphabet size up to 256: for 62 symbols, 256 % 62 = 8
    // gives 248, and for 10 digits it gives 250. Each pass draws n fresh bytes and keeps the
    // accepted ones, repeating until n symbols are collected.
    while (out.size() < n) {
        for (unsigned char c : randomBytes(n)) {
            if (c < limit && out.size() < n)
                out += alphabet[c % alphabet.size()];
        }
    }
    return out;
}

} // namespace

std::string randomAlnum(size_t n)
{
    return randomFrom("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", n);
}

std::string randomDigits(size_t n)
{
    return randomFrom("0123456789", n);
}

// Unpadded: every 3 bytes become 4 characters, a trailing single byte becomes 2 and a trailing
// pair becomes 3. For example, "a" (0x61) encodes to "YQ", from the 6-bit values 24 and 16.
std::string base64UrlEncode(std::string_view bytes)
{
    static const char table[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v =
            (unsigned char)bytes[i] << 16 | (unsigned char)bytes[i + 1] << 8 | (unsigned char)bytes[i + 2];
        out += table[v >> 18 & 63];
        out += table[v >> 12 & 63];
        out += table[v >> 6 & 63];
        out += table[v & 63];
    }
    if (bytes.size() - i == 1) {
        const unsigned v = (unsigned char)bytes[i] << 16;
        out += table[v >> 18 & 63];
        out += table[v >> 12 & 63];
    } else if (bytes.size() - i == 2) {
        const unsigned v = (unsigned char)bytes[i] << 16 | (unsigned char)bytes[i + 1] << 8;
        out += table[v >> 18 & 63];
        out += table[v >> 12 & 63];
        out += table[v >> 6 & 63];
    }
    return out;
}

// Padding '=' and any character outside the URL alphabet are rejected. acc keeps only its last 12
// bits, which is enough because a byte is emitted as soon as 8 bits have gathered.
std::optional<std::string> base64UrlDecode(std::string_view text)
{
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z')
            return c - 'A';
        if (c >= 'a' && c <= 'z')
            return c - 'a' + 26;
        if (c >= '0' && c <= '9')
            return c - '0' + 52;
        if (c == '-')
            return 62;
        if (c == '_')
            return 63;
        return -1;
    };
    // A lone trailing character carries only 6 bits, which can never complete a byte.
    if (text.size() % 4 == 1)
        return std::nullopt;
    std::string out;
    unsigned acc = 0;
    int bits = 0;
    for (char c : text) {
        const int v = value(c);
        if (v < 0)
            return std::nullopt;
        acc = (acc << 6 | unsigned(v)) & 0xfff;
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += char(acc >> bits & 0xff);
        }
    }
    // Canonical only: the bits past the last whole byte are zero, so one value has one spelling.
    if (acc & ((1u << bits) - 1))
        return std::nullopt;
    return out;
}

// Exactly 32 lowercase hex digits; uppercase digits are refused.
bool isMd5Form(std::string_view text)
{
    if (text.size() != 32)
        return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

namespace {

// Derives 32 bytes with HMAC-SHA256 and throws on failure, so a password check never proceeds with
// an unfilled buffer.
std::string pbkdf2(std::string_view password, std::string_view salt, int iterations)
{
    unsigned char out[32];
    if (PKCS5_PBKDF2_HMAC(password.data(), int(password.size()), reinterpret_cast<const unsigned char *>(salt.data()),
                          int(salt.size()), iterations, EVP_sha256(), sizeof out, out) != 1)
        throw std::runtime_error("password hashing failed");
    return std::string(reinterpret_cast<char *>(out), sizeof out);
}

} // namespace

// A fresh 16-byte salt per call means the same input hashes differently each time. The result is
// the scheme, the iteration count, the 32-hex-digit salt and the 64-hex-digit hash, joined by '$'.
std::string hashPassword(std::string_view md5Form, int iterations)
{
    const std::string salt = randomBytes(16);
    return "pbkdf2-sha256$" + std::to_string(iterations) + "$" + toHex(salt) + "$" +
           toHex(pbkdf2(md5Form, salt, iterations));
}

bool verifyPassword(std::string_view md5Form, std::string_view stored)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    // Splits on every '$', so a stored string with an extra separator produces five parts and
    // fails the count check.
    while (true) {
        const size_t pos = stored.find('$', start);
        parts.push_back(stored.substr(start, pos == std::string_view::npos ? std::string_view::npos : pos - start));
        if (pos == std::string_view::npos)
            break;
        start = pos + 1;
    }
    if (parts.size() != 4 || parts[0] != "pbkdf2-sha256")
        return false;
    int iterations = 0;
    const auto r = std::from_chars(parts[1].data(), parts[1].data() + parts[1].size(), iterations);
    // The iteration count must lie between 1 and 10,000,000, which bounds the work a stored string
    // can demand. Any malformed field returns false rather than throwing.
    if (r.ec != std::errc() || iterations < 1 || iterations > 10000000)
        return false;
    const auto salt = fromHex(parts[2]);
    const auto hash = fromHex(parts[3]);
    if (!salt || !hash)
        return false;
    return constantTimeEqual(pbkdf2(md5Form, *salt, iterations), *hash);
}

std::string issueToken(std::string_view secret, const TokenClaims &claims)
{
    // The header is fixed text. ordered_json keeps the keys in the order uid, iat, exp, gen, so
    // equal claims always encode to the same payload and signature.
    const std::string header = base64UrlEncode(R"({"alg":"HS256","typ":"JWT"})");
    nlohmann::ordered_json payload;
    payload["uid"] = claims.uid;
    payload["iat"] = claims.iat;
    payload["exp"] = claims.exp;
    payload["gen"] = claims.gen;
    const std::string signingInput = header + "." + base64UrlEncode(payload.dump());
    return signingInput + "." + base64UrlEncode(hmacSha256(secret, signingInput));
}

std::optional<TokenClaims> readToken(std::string_view secret, std::string_view token)
{
    // The token must contain exactly two dots; a third dot or a missing one rejects it.
    const size_t dot1 = token.find('.');
    const size_t dot2 = dot1 == std::string_view::npos ? dot1 : token.find('.', dot1 + 1);
    if (dot2 == std::string_view::npos || token.find('.', dot2 + 1) != std::string_view::npos)
        return std::nullopt;
    const std::string_view signingInput = token.substr(0, dot2);
    // The signature is checked over the raw "header.payload" text before anything is decoded or
    // parsed.
    const auto signature = base64UrlDecode(token.substr(dot2 + 1));
    if (!signature || !constantTimeEqual(*signature, hmacSha256(secret, signingInput)))
        return std::nullopt;
    const auto header = base64UrlDecode(token.substr(0, dot1));
    const auto payload = base64UrlDecode(token.substr(dot1 + 1, dot2 - dot1 - 1));
    if (!header || !payload)
        return std::nullopt;
    // Parsing with exceptions disabled turns malformed JSON into a discarded value, which then
    // fails is_object.
    const auto h = nlohmann::json::parse(*header, nullptr, false);
    const auto p = nlohmann::json::parse(*payload, nullptr, false);
    if (!h.is_object() || h.value("alg", "") != "HS256" || !p.is_object())
        return std::nullopt;
    const auto number = [&p](const char *key) -> std::optional<int64_t> {
        const auto it = p.find(key);
        if (it == p.end() || !it->is_number_integer())
            return std::nullopt;
        return it->get<int64_t>();
    };
    // uid and exp must be integers and uid must be positive, while iat and gen default to 0. exp
    // is returned as read and is not compared with any time here.
    const auto uid = number("uid");
    const auto exp = number("exp");
    if (!uid || !exp || *uid <= 0)
        return std::nullopt;
    return TokenClaims{*uid, number("iat").value_or(0), *exp, number("gen").value_or(0)};
}

} // namespace devserver::crypto
