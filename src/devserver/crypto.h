#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace devserver::crypto {

std::string toHex(std::string_view bytes);
std::string sha256(std::string_view data); // raw 32 bytes
std::string sha256Hex(std::string_view data);
// The console's password form: MD5 of the UTF-8 bytes as 32 lowercase hexadecimal digits.
std::string md5Hex(std::string_view data);
std::string hmacSha256(std::string_view key, std::string_view data); // raw 32 bytes
bool constantTimeEqual(std::string_view a, std::string_view b);

std::string randomBytes(size_t n);
std::string randomAlnum(size_t n); // letters and digits
std::string randomDigits(size_t n);

std::string base64UrlEncode(std::string_view bytes);
// Unpadded and canonical: a text whose unused last bits are not zero is refused.
std::optional<std::string> base64UrlDecode(std::string_view text);

// The form in which the console sends every password: 32 lowercase hexadecimal digits.
bool isMd5Form(std::string_view text);

// Salted PBKDF2-HMAC-SHA256 of the password's MD5 form, stored as
// "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>". The iteration count travels with the hash.
std::string hashPassword(std::string_view md5Form, int iterations = 100000);
bool verifyPassword(std::string_view md5Form, std::string_view stored);

// Session tokens: HS256 JSON Web Tokens with the numeric claims "uid", "iat", "exp" and "gen" (the
// account's session generation: a password change starts a new one and ends earlier sessions).
struct TokenClaims {
    int64_t uid = 0;
    int64_t iat = 0;
    int64_t exp = 0;
    int64_t gen = 0;
};
std::string issueToken(std::string_view secret, const TokenClaims &claims);
// The claims when the token is well formed and its signature verifies; expiry is the caller's matter.
std::optional<TokenClaims> readToken(std::string_view secret, std::string_view token);

} // namespace devserver::crypto
