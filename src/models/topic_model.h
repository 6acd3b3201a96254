#pragma once

// Questionnaires of topics (main lines and branches) with the conditions of branches.

#include "models/awe_model.h"

// Who a branch topic applies to; an absent field sets no condition.
struct FilterModel {
    std::optional<QString> age; // "7-18", "7" or "-18", as typed (trimmed)
    std::optional<bool> gender; // true male only, false female only
    std::optional<bool> first;  // true only on the person's first application

    static Decoded<FilterModel> fromJson(const OrderedJson &object);
    OrderedJson toJson() const;

    bool operator==(const FilterModel &) const = default;

    static FilterModel read(const OrderedJson &object, const json_decode::Path &path);
};

// Topic kinds; the label of a topic is aweTitle() of its kind plus 10.
enum TopicKind : qint64 {
    kTopicMainLine = 0,
    kTopicBranchLine = 1,
};

// One topic of a questionnaire.
struct TopicModel {
    std::optional<QString> id; // "1", "2", ...; shown as label + "#" + id
    qint64 tp = kTopicMainLine;
    std::optional<QString> title;
    QList<AweModel> awes;
    // Absent on a new topic; decoding always creates one.
    std::optional<FilterModel> filter;

    static Decoded<TopicModel> fromJson(const OrderedJson &object);
    OrderedJson toJson() const;

    // "主线#1", "分支#2".
    QString label() const;

    bool operator==(const TopicModel &) const = default;

    static TopicModel read(const OrderedJson &object, const json_decode::Path &path);
};

// A questionnaire; its JSON form is a top-level array of topics.
struct TopicsModel {
    std::optional<QList<TopicModel>> topics; // absent when decoded from the empty or null text

    // UTF-8 text; the empty text and the null view (no data) give a record without a list.
    static Decoded<TopicsModel> decode(std::string_view text);
    OrderedJson toJson() const;
    std::string encode() const;

    bool operator==(const TopicsModel &) const = default;
};
