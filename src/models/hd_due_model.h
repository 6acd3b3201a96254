#pragma once

// The person an application is made for and the questionnaire filled for it.

#include "models/awe_model.h"

// The beneficiary of an application (the applicant or a relative). Every field is optional.
struct HDUserModel {
    std::optional<qint64> uid; // user id, to fetch the person's health cards
    std::optional<QString> acct;
    std::optional<QString> nick;
    std::optional<QString> ship;  // relationship to the applicant
    std::optional<qint64> gender; // 0 not given, 1 male, 2 female
    std::optional<qint64> birth;  // Unix seconds
    std::optional<QString> name;  // legal name
    std::optional<qint64> idtp;   // 0 ID card, 1 passport, 2 other
    std::optional<QString> idno;
    std::optional<QString> addr;

    // Reads the keys with their types; "qid" must be a text when present but is not kept.
    static Decoded<HDUserModel> fromJson(const OrderedJson &object);

    bool operator==(const HDUserModel &) const = default;

    static HDUserModel read(const OrderedJson &object, const json_decode::Path &path);
};

// The filled questionnaire of an application, carried in its Due text.
struct HdDueModel {
    std::optional<HDUserModel> user;
    std::optional<QList<AweModel>> lib; // the questions with their answers

    // UTF-8 text; the empty text gives a record without user and list. There is no encoder.
    static Decoded<HdDueModel> decode(std::string_view text);

    bool operator==(const HdDueModel &) const = default;
};
