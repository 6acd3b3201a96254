/*
 * Decodes a user's personal details and a delivery address from JSON text, both through
 * decodeObject, which screens the text with isJson before the strict reading by the json_decode
 * helpers.
 */
#include "models/user_info.h"

using namespace json_decode;

namespace {

// Parses a text that passes the JSON-object test; nothing for any other text.
template <class T, class Read>
Decoded<T> decodeObject(std::string_view text, Read &&read)
{
    // The view is taken as UTF-8 for the test; a text that fails it gives the default record, not
    // an error.
    if (text.empty() || !isJson(QString::fromUtf8(text.data(), qsizetype(text.size()))))
        return T{};
    return decodeText<T>(text, [&](const OrderedJson &root, const Path &path) {
        // A text that passes isJson but is not an object still fails here.
        requireObject(root, path);
        return read(root, path);
    });
}

} // namespace

Decoded<UserInfo> UserInfo::decode(std::string_view text)
{
    return decodeObject<UserInfo>(text, [](const OrderedJson &o, const Path &p) {
        UserInfo info;
        info.name = optText(o, "name", p);
        // Absent numbers read as 0, the same as an ID card for idtp.
        info.birth = optInt(o, "birth", p).value_or(0);
        info.idtp = optInt(o, "idtp", p).value_or(0);
        info.idno = optText(o, "idno", p);
        info.ida = optText(o, "ida", p);
        info.idb = optText(o, "idb", p);
        info.addr = optText(o, "addr", p);
        info.lictp = optInt(o, "lictp", p).value_or(0);
        info.licno = optText(o, "licno", p);
        info.lica = optText(o, "lica", p);
        info.licb = optText(o, "licb", p);
        info.licaddr = optText(o, "licaddr", p);
        return info;
    });
}

Decoded<AddrInfo> AddrInfo::decode(std::string_view text)
{
    return decodeObject<AddrInfo>(text, [](const OrderedJson &o, const Path &p) {
        return AddrInfo{optText(o, "user", p), optText(o, "mobile", p), optText(o, "city", p), optText(o, "road", p)};
    });
}
