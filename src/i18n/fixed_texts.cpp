/*
 * Maps the console's fixed Chinese texts to English through one hash that is built on first use
 * from all twelve section tables. fixedText gives the English only while the language is "en" and
 * a row exists; otherwise it gives the Chinese. systemText never translates.
 */
#include "i18n/fixed_texts.h"

#include <QHash>

namespace {

const QHash<QString, QString> &english()
{
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> t;
        // insert overwrites, so a key held by several tables keeps the English of the table read
        // last. "关键词" is in both the shop and user tables, and the user row wins.
        for (const auto rows : {fixedTextsBase(), fixedTextsRequ(), fixedTextsGoods(), fixedTextsGoodsPub(),
                                fixedTextsGoodsAwe(), fixedTextsGoodsAd(), fixedTextsPub(), fixedTextsAi(),
                                fixedTextsShop(), fixedTextsUser(), fixedTextsActor(), fixedTextsDash()})
            for (const TextEntry &row : rows)
                t.insert(QString::fromUtf8(row.key), QString::fromUtf8(row.text));
        return t;
    }();
    return table;
}

} // namespace

QString fixedTextEnglish(const QString &chinese)
{
    return english().value(chinese);
}

QString fixedText(const QString &chinese)
{
    if (Translation::language() != QLatin1String("en"))
        return chinese;
    const QString en = fixedTextEnglish(chinese);
    return en.isEmpty() ? chinese : en;
}

QString fixedText(const char *chinese)
{
    return fixedText(QString::fromUtf8(chinese));
}

QString systemText(const char *chinese)
{
    return QString::fromUtf8(chinese);
}

QString textFor(TextFor use, const char *chinese)
{
    return use == TextFor::system ? systemText(chinese) : fixedText(chinese);
}
