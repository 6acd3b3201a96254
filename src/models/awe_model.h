#pragma once

// Questions of questionnaires, health cards and checkup templates, with their JSON forms.

#include "i18n/fixed_texts.h"
#include "models/json_decode.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>
#include <string>
#include <string_view>

// Kinds of questions (0-3) and of topics (10 main line, 11 branch: a topic's kind plus 10).
enum AweKind : qint64 {
    kAweChoice = 0,
    kAweIndicator = 1,
    kAweText = 2,
    kAwePicture = 3,
    kTopicMain = 10,
    kTopicBranch = 11,
};

// Kind code -> label ("选择题", "指标题", "文本题", "图片题", "主线", "分支"), for the screen or in
// the system's texts.
QMap<qint64, QString> aweTitle(TextFor use = TextFor::screen);
// The label of a kind, or fallback when the table has none.
QString aweTitleOr(qint64 kind, const QString &fallback = {}, TextFor use = TextFor::screen);
// The title a new question of the kind is stored with: its kind's label, "新问题" for a kind
// without one, in the system's texts.
QString newAweTitle(qint64 kind);

// One option of a choice question.
struct AweOptx {
    std::optional<QString> op;    // value code, "0" for the first option
    std::optional<QString> ex;    // id of the branch topic the option leads to
    std::optional<QString> title; // label next to the radio button

    // Writes each key only when its value is present and not empty.
    OrderedJson toJson() const;

    bool operator==(const AweOptx &) const = default;
};

// One question and, in filled questionnaires, its answer.
struct AweModel {
    QString id;
    qint64 tp = kAweChoice;
    QString title;
    std::optional<OrderedJson> data; // the answer, kept as whatever JSON it was
    std::optional<QString> unit;
    std::optional<QString> range; // "2-5" or "1/2/3"
    // Absent on a new question until options are set; decoding always creates it.
    std::optional<QList<AweOptx>> opts;

    static Decoded<AweModel> fromJson(const OrderedJson &object);
    OrderedJson toJson() const;

    // The answer as shown: a text as it is, any other value as its JSON text, nothing when absent.
    QString dataText() const;
    bool hasAnswer() const { return data.has_value(); }

    bool operator==(const AweModel &) const = default;

    // Reader used by the enclosing records; throws json_decode::Failure.
    static AweModel read(const OrderedJson &object, const json_decode::Path &path);
};

QList<AweModel> readAweList(const OrderedJson &array, const json_decode::Path &path);
OrderedJson aweListJson(const QList<AweModel> &list);

// A flat list of questions; its JSON form is a top-level array.
struct AwesModel {
    std::optional<QList<AweModel>> list; // absent when decoded from the empty text

    // UTF-8 text; the empty text gives a record without a list.
    static Decoded<AwesModel> decode(std::string_view text);
    OrderedJson toJson() const;
    std::string encode() const;

    bool operator==(const AwesModel &) const = default;
};
