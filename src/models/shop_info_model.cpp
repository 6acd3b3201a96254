/*
 * Reads and writes a merchant's registration details as a JSON object of six required text keys:
 * fromInfo checks the object and each key through the json_decode helpers, and toInfo writes them
 * back in a fixed order.
 */
#include "models/shop_info_model.h"

using namespace json_decode;

namespace {

// optText reads the key as a text when present; an absent key fails with the key's path, such as
// "$.name: missing".
QString requiredText(const OrderedJson &object, const char *key, const Path &path)
{
    std::optional<QString> value = optText(object, key, path);
    if (!value)
        fail(path.child(key), QStringLiteral("missing"));
    return *value;
}

} // namespace

Decoded<ShopInfoModel> ShopInfoModel::fromInfo(std::string_view text)
{
    return decodeText<ShopInfoModel>(text, [](const OrderedJson &root, const Path &path) {
        requireObject(root, path);
        ShopInfoModel m;
        m.name = requiredText(root, "name", path);
        m.owner = requiredText(root, "owner", path);
        m.addr = requiredText(root, "addr", path);
        m.idno = requiredText(root, "idno", path);
        m.idpic = requiredText(root, "idpic", path);
        m.phone = requiredText(root, "phone", path);
        return m;
    });
}

std::string ShopInfoModel::toInfo() const
{
    OrderedJson o = OrderedJson::object();
    o["name"] = name.toStdString();
    o["owner"] = owner.toStdString();
    o["addr"] = addr.toStdString();
    o["idno"] = idno.toStdString();
    o["idpic"] = idpic.toStdString();
    o["phone"] = phone.toStdString();
    return dump(o);
}
