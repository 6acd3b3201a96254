#include "i18n/translation.h"

namespace {

struct Tables {
    QHash<QString, Translation::Table> byLanguage;
    QString language = QStringLiteral("zh");
};

Translation::Table toTable(std::span<const TextEntry> rows)
{
    Translation::Table t;
    t.reserve(qsizetype(rows.size()));
    for (const auto &row : rows)
        t.insert(QString::fromUtf8(row.key), QString::fromUtf8(row.text));
    return t;
}

Tables &tables()
{
    static Tables t = [] {
        Tables init;
        init.byLanguage.insert(QStringLiteral("en"), toTable(englishTexts()));
        init.byLanguage.insert(QStringLiteral("zh"), toTable(chineseTexts()));
        return init;
    }();
    return t;
}

QString languageCode(const QString &code)
{
    QString lang = code;
    const qsizetype cut =
        lang.indexOf(QLatin1Char('_')) >= 0 ? lang.indexOf(QLatin1Char('_')) : lang.indexOf(QLatin1Char('-'));
    if (cut >= 0)
        lang.truncate(cut);
    return lang.toLower();
}

} // namespace

const QHash<QString, Translation::Table> &Translation::keys()
{
    return tables().byLanguage;
}

void Translation::setLanguage(const QString &code)
{
    tables().language = languageCode(code);
}

QString Translation::language()
{
    return tables().language;
}

void Translation::setBrand(const QString &companyName, const QString &copyRight, const QString &allRight)
{
    for (auto &table : tables().byLanguage) {
        table.insert(QStringLiteral("company_name"), companyName);
        table.insert(QStringLiteral("copy_right"), copyRight);
        table.insert(QStringLiteral("all_right"), allRight);
    }
}

QString Translation::text(const QString &key)
{
    const auto &t = tables();
    for (const QString &language : {t.language, fallbackLanguage()}) {
        const auto table = t.byLanguage.constFind(language);
        if (table == t.byLanguage.cend())
            continue;
        const auto it = table->constFind(key);
        if (it != table->cend())
            return *it;
    }
    return key;
}

QString Translation::text(const QString &key, const QMap<QString, QString> &params)
{
    QString result = text(key);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        result.replace(QLatin1Char('@') + it.key(), it.value());
    return result;
}
