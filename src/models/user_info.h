#pragma once

// Personal details of a user and the delivery address of an application, read from JSON text.

#include "models/json_decode.h"

// The further personal data in Profile.Info. Read only.
struct UserInfo {
    std::optional<QString> name;
    qint64 birth = 0; // Unix seconds
    qint64 idtp = 0;  // 0 ID card, 1 passport, 2 other
    std::optional<QString> idno;
    std::optional<QString> ida; // front picture of the document, in the card bucket
    std::optional<QString> idb; // its back picture
    std::optional<QString> addr;
    qint64 lictp = 0; // a second document (licence)
    std::optional<QString> licno;
    std::optional<QString> lica;
    std::optional<QString> licb;
    std::optional<QString> licaddr;

    // UTF-8 text. A text that is empty or fails isJson() gives an empty record; one that passes
    // is read strictly: a value of the wrong type fails, as does text that is not JSON after all.
    static Decoded<UserInfo> decode(std::string_view text);

    bool operator==(const UserInfo &) const = default;
};

// The delivery address of an application sent by express, in RequInfo.Addr.
struct AddrInfo {
    std::optional<QString> user; // recipient
    std::optional<QString> mobile;
    std::optional<QString> city;
    std::optional<QString> road; // street address

    // Same rules as UserInfo::decode.
    static Decoded<AddrInfo> decode(std::string_view text);

    bool operator==(const AddrInfo &) const = default;
};
