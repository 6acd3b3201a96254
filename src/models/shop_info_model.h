#pragma once

// The details of a merchant, carried as JSON text in ShopInfo.Info.

#include "models/json_decode.h"

#include <QString>

// Registration details of a merchant. All six keys are texts and are always written, in this
// order: "name", "owner", "addr", "idno", "idpic", "phone".
struct ShopInfoModel {
    QString name;  // registered full company name
    QString owner; // legal representative
    QString addr;
    QString idno;  // business licence number
    QString idpic; // picture of the licence; written as the empty text by the editor
    QString phone; // customer-service telephone

    // Reads every key as a text: text that is not a JSON object, a missing key or a value of another
    // type fails with a path to the fault ("$.phone: expected a text, found an integer").
    static Decoded<ShopInfoModel> fromInfo(std::string_view text);
    // Compact JSON text with the six keys in order.
    std::string toInfo() const;

    bool operator==(const ShopInfoModel &) const = default;
};
