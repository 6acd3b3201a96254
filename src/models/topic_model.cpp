/*
 * Converts questionnaires between JSON and topic records: TopicsModel::decode walks a top-level
 * array and hands each element to TopicModel::read, which reads its answers and its FilterModel,
 * and the toJson methods write them back. Reading passes a Path down so that a fault names where
 * it lies, and fromJson runs read under guard to give a Decoded result.
 */
#include "models/topic_model.h"

#include <limits>

using namespace json_decode;

FilterModel FilterModel::read(const OrderedJson &object, const Path &path)
{
    requireObject(object, path);
    return FilterModel{optText(object, "age", path), optBool(object, "gender", path), optBool(object, "first", path)};
}

Decoded<FilterModel> FilterModel::fromJson(const OrderedJson &object)
{
    return guard<FilterModel>([&] { return read(object, Path()); });
}

OrderedJson FilterModel::toJson() const
{
    OrderedJson object = OrderedJson::object();
    // An empty age is left out like an absent one, so both decode back as absent.
    if (age && !age->isEmpty())
        object["age"] = age->toStdString();
    if (gender)
        object["gender"] = *gender;
    if (first)
        object["first"] = *first;
    return object;
}

TopicModel TopicModel::read(const OrderedJson &object, const Path &path)
{
    requireObject(object, path);
    TopicModel topic;
    if (const OrderedJson *awes = member(object, "awes"))
        topic.awes = readAweList(*awes, path.child("awes"));
    if (const OrderedJson *filter = member(object, "filter"))
        topic.filter = FilterModel::read(*filter, path.child("filter"));
    else
        topic.filter = FilterModel();
    topic.id = optText(object, "id", path);
    topic.tp = optInt(object, "tp", path).value_or(kTopicMainLine);
    topic.title = optText(object, "title", path);
    return topic;
}

Decoded<TopicModel> TopicModel::fromJson(const OrderedJson &object)
{
    return guard<TopicModel>([&] { return read(object, Path()); });
}

OrderedJson TopicModel::toJson() const
{
    OrderedJson object = OrderedJson::object();
    // An absent id is written as null rather than left out, while a title is dropped when empty.
    object["id"] = id ? OrderedJson(id->toStdString()) : OrderedJson();
    object["tp"] = tp;
    if (title && !title->isEmpty())
        object["title"] = title->toStdString();
    object["awes"] = aweListJson(awes);
    if (filter)
        object["filter"] = filter->toJson();
    return object;
}

QString TopicModel::label() const
{
    // The kind is tp plus 10, so tp 1 gives 11; near the top of qint64 the sum would overflow, so
    // -1 is used there instead.
    const qint64 kind = tp <= std::numeric_limits<qint64>::max() - 10 ? tp + 10 : -1;
    return aweTitleOr(kind) + QStringLiteral("#") + id.value_or(QString());
}

Decoded<TopicsModel> TopicsModel::decode(std::string_view text)
{
    if (text.empty())
        return TopicsModel{};
    return decodeText<TopicsModel>(text, [](const OrderedJson &root, const Path &path) {
        requireArray(root, path);
        QList<TopicModel> topics;
        topics.reserve(qsizetype(root.size()));
        size_t index = 0;
        // Each element's path carries its index, so a fault names the topic it lies in.
        for (const auto &element : root)
            topics.append(TopicModel::read(element, path.child(index++)));
        return TopicsModel{std::move(topics)};
    });
}

OrderedJson TopicsModel::toJson() const
{
    OrderedJson array = OrderedJson::array();
    // An absent list writes "[]", which decodes back as a present empty list.
    if (topics) {
        for (const TopicModel &topic : *topics)
            array.push_back(topic.toJson());
    }
    return array;
}

std::string TopicsModel::encode() const
{
    return dump(toJson());
}
