/*
 * Reads an application's beneficiary and answered questionnaire out of its JSON text, checking
 * each key's type and reporting where a wrong one sits.
 */
#include "models/hd_due_model.h"

using namespace json_decode;

HDUserModel HDUserModel::read(const OrderedJson &object, const Path &path)
{
    requireObject(object, path);
    HDUserModel user;
    user.uid = optInt(object, "uid", path);
    // The value is read only so that a non-text "qid" still fails the decode; the result is
    // dropped.
    optText(object, "qid", path);
    user.acct = optText(object, "acct", path);
    user.nick = optText(object, "nick", path);
    user.ship = optText(object, "ship", path);
    user.gender = optInt(object, "gender", path);
    user.birth = optInt(object, "birth", path);
    user.name = optText(object, "name", path);
    user.idtp = optInt(object, "idtp", path);
    user.idno = optText(object, "idno", path);
    user.addr = optText(object, "addr", path);
    return user;
}

Decoded<HDUserModel> HDUserModel::fromJson(const OrderedJson &object)
{
    // Starts at the root path, so an error reads like "$.uid: expected an integer, found a text"
    // with no enclosing record named.
    return guard<HDUserModel>([&] { return read(object, Path()); });
}

Decoded<HdDueModel> HdDueModel::decode(std::string_view text)
{
    // Empty text leaves both optionals unset, while "{}" below sets them to an empty user and an
    // empty list, so the two records compare unequal.
    if (text.empty())
        return HdDueModel{};
    return decodeText<HdDueModel>(text, [](const OrderedJson &root, const Path &path) {
        requireObject(root, path);
        HdDueModel due;
        if (const OrderedJson *user = member(root, "user"))
            due.user = HDUserModel::read(*user, path.child("user"));
        else
            due.user = HDUserModel();
        if (const OrderedJson *lib = member(root, "lib"))
            due.lib = readAweList(*lib, path.child("lib"));
        else
            due.lib = QList<AweModel>();
        return due;
    });
}
