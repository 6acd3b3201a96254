#pragma once

#include <QHash>
#include <QMap>
#include <QString>

#include <span>

// One row of a translation table.
struct TextEntry {
    const char *key;
    const char *text; // UTF-8
};

// The English and Chinese tables, in their own order (translation_tables.cpp).
std::span<const TextEntry> englishTexts();
std::span<const TextEntry> chineseTexts();

// Interface texts by key. Languages are looked up by language code alone ("en", "zh"); a key
// missing from the current language falls back to English, then to the key itself.
class Translation {
public:
    using Table = QHash<QString, QString>;

    // Language code -> key -> text.
    static const QHash<QString, Table> &keys();
    static void setLanguage(const QString &code);
    static QString language();
    static QString fallbackLanguage() { return QStringLiteral("en"); }

    // The brand rows "company_name", "copy_right" and "all_right" come from the settings.
    static void setBrand(const QString &companyName, const QString &copyRight, const QString &allRight);

    static QString text(const QString &key);
    // Replaces each "@" + name by its value.
    static QString text(const QString &key, const QMap<QString, QString> &params);
};

inline QString trText(const QString &key)
{
    return Translation::text(key);
}

inline QString trText(const QString &key, const QMap<QString, QString> &params)
{
    return Translation::text(key, params);
}
