/*
 * Converts questions to and from ordered JSON and supplies the labels of their kinds. read()
 * checks each level with the require and opt helpers against a Path naming the element being read.
 * fromJson and AwesModel::decode wrap read() so that a failure comes back as a Decoded value
 * instead of an exception. Writing skips empty optional texts, so they decode back as absent
 * rather than as empty.
 */
#include "models/awe_model.h"
#include "i18n/fixed_texts.h"

using namespace json_decode;

// The map is rebuilt on every call, so screen labels follow the language current at the time of
// the call.
QMap<qint64, QString> aweTitle(TextFor use)
{
    return {
        {kAweChoice, textFor(use, "选择题")},  {kAweIndicator, textFor(use, "指标题")},
        {kAweText, textFor(use, "文本题")},    {kAwePicture, textFor(use, "图片题")},
        {kTopicMain, textFor(use, "主线")},    {kTopicBranch, textFor(use, "分支")},
    };
}

QString aweTitleOr(qint64 kind, const QString &fallback, TextFor use)
{
    return aweTitle(use).value(kind, fallback);
}

QString newAweTitle(qint64 kind)
{
    // Kind 2 gives "文本题" whatever the interface language; kind 5 has no label and gives "新问题".
    return aweTitleOr(kind, systemText("新问题"), TextFor::system);
}

namespace {

void putText(OrderedJson &object, const char *key, const std::optional<QString> &value)
{
    if (value && !value->isEmpty())
        object[key] = value->toStdString();
}

} // namespace

OrderedJson AweOptx::toJson() const
{
    OrderedJson object = OrderedJson::object();
    putText(object, "op", op);
    putText(object, "ex", ex);
    putText(object, "title", title);
    return object;
}

AweModel AweModel::read(const OrderedJson &object, const Path &path)
{
    requireObject(object, path);
    AweModel awe;
    // A missing "opts" still gives an empty list, so a decoded question always has opts and its
    // toJson writes "opts": [] back.
    if (const OrderedJson *opts = member(object, "opts")) {
        const Path optsPath = path.child("opts");
        requireArray(*opts, optsPath);
        QList<AweOptx> list;
        list.reserve(qsizetype(opts->size()));
        size_t index = 0;
        for (const auto &element : *opts) {
            const Path at = optsPath.child(index++);
            requireObject(element, at);
            list.append(AweOptx{optText(element, "op", at), optText(element, "ex", at), optText(element, "title", at)});
        }
        awe.opts = std::move(list);
    } else {
        awe.opts = QList<AweOptx>();
    }
    awe.id = optText(object, "id", path).value_or(QString());
    // A missing tp reads as a choice question, and a missing id or title as the empty text.
    awe.tp = optInt(object, "tp", path).value_or(kAweChoice);
    awe.title = optText(object, "title", path).value_or(QString());
    if (const OrderedJson *data = member(object, "data"))
        awe.data = *data;
    awe.unit = optText(object, "unit", path);
    awe.range = optText(object, "range", path);
    return awe;
}

Decoded<AweModel> AweModel::fromJson(const OrderedJson &object)
{
    return guard<AweModel>([&] { return read(object, Path()); });
}

OrderedJson AweModel::toJson() const
{
    OrderedJson object = OrderedJson::object();
    object["id"] = id.toStdString();
    object["tp"] = tp;
    object["title"] = title.toStdString();
    if (data)
        object["data"] = *data;
    putText(object, "unit", unit);
    putText(object, "range", range);
    if (opts) {
        OrderedJson list = OrderedJson::array();
        for (const AweOptx &opt : *opts)
            list.push_back(opt.toJson());
        object["opts"] = std::move(list);
    }
    return object;
}

QString AweModel::dataText() const
{
    if (!data)
        return {};
    // A string answer is shown without JSON quotes; any other value is shown as dump() renders it.
    if (data->is_string())
        return QString::fromStdString(data->get_ref<const std::string &>());
    return QString::fromStdString(dump(*data));
}

QList<AweModel> readAweList(const OrderedJson &array, const Path &path)
{
    requireArray(array, path);
    QList<AweModel> list;
    list.reserve(qsizetype(array.size()));
    size_t index = 0;
    for (const auto &element : array)
        list.append(AweModel::read(element, path.child(index++)));
    return list;
}

OrderedJson aweListJson(const QList<AweModel> &list)
{
    OrderedJson array = OrderedJson::array();
    for (const AweModel &awe : list)
        array.push_back(awe.toJson());
    return array;
}

Decoded<AwesModel> AwesModel::decode(std::string_view text)
{
    // The empty text is not parsed: it gives a record with no list, and encoding that record
    // writes an empty array.
    if (text.empty())
        return AwesModel{};
    return decodeText<AwesModel>(
        text, [](const OrderedJson &root, const Path &path) { return AwesModel{readAweList(root, path)}; });
}

OrderedJson AwesModel::toJson() const
{
    return aweListJson(list.value_or(QList<AweModel>()));
}

std::string AwesModel::encode() const
{
    return dump(toJson());
}
