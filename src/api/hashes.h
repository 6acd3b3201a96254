#pragma once

#include <QString>

// SHA-256 of signingKey + timestamp + nonce + appCode (decimal numbers, no separators),
// written as 64 lowercase hexadecimal digits.
QString qelSha256(const QString &signingKey, const QString &appCode, qint64 timestamp, qint64 nonce);

// The 32 lowercase hexadecimal digits of the MD5 digest of the text's UTF-8 bytes. Passwords leave
// the console only in this form.
QString qelMd5(const QString &text);
