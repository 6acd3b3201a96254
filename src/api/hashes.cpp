/*
 * Hex digests over UTF-8 text: the call signature and the MD5 form of passwords.
 */
#include "api/hashes.h"

#include <QCryptographicHash>

QString qelSha256(const QString &signingKey, const QString &appCode, qint64 timestamp, qint64 nonce)
{
    // Key "k", timestamp 12, nonce 7 and appCode "window" give "k127window".
    const QString signedText = signingKey + QString::number(timestamp) + QString::number(nonce) + appCode;
    return QString::fromLatin1(QCryptographicHash::hash(signedText.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString qelMd5(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}
