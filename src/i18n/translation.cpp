/*
 * Resolves interface texts by key. The shipped English and Chinese tables are built once into a
 * hash keyed by language code and shared by all callers. The chosen language and the brand texts
 * live in a Choice kept per Services instance. text() looks first at the brand texts, then at the
 * chosen language's table, then at English, and finally answers the key itself. Without current
 * Services, the setters do nothing and readers see a Chinese choice with no brand texts.
 */
#include "i18n/translation.h"

#include "services/services.h"

namespace {

// The texts as shipped: the same for every process.
struct Tables {
    QHash<QString, Translation::Table> byLanguage;
};

// What a running console chose: its language and the operator's brand texts.
struct Choice {
    QString language = QStringLiteral("zh");
    QHash<QString, QString> brand;
};

Translation::Table toTable(std::span<const TextEntry> rows)
{
    Translation::Table t;
    t.reserve(qsizetype(rows.size()));
    for (const auto &row : rows)
        t.insert(QString::fromUtf8(row.key), QString::fromUtf8(row.text));
    return t;
}

const Tables &tables()
{
    static const Tables t = [] {
        Tables init;
        init.byLanguage.insert(QStringLiteral("en"), toTable(englishTexts()));
        init.byLanguage.insert(QStringLiteral("zh"), toTable(chineseTexts()));
        return init;
    }();
    return t;
}

// Keeps what precedes the first '_' (or, when there is none, the first '-') and lowers it. "zh_CN"
// gives "zh", "en-US" gives "en", and "EN" gives "en".
QString languageCode(const QString &code)
{
    QString lang = code;
    const qsizetype cut =
        lang.indexOf(QLatin1Char('_')) >= 0 ? lang.indexOf(QLatin1Char('_')) : lang.indexOf(QLatin1Char('-'));
    if (cut >= 0)
        lang.truncate(cut);
    return lang.toLower();
}

// The choice of the current services; null in a program without them, which speaks Chinese.
Choice *choice()
{
    Services *services = Services::current();
    return services ? &services->local<Choice>() : nullptr;
}

const Choice &currentChoice()
{
    static const Choice fallback;
    const Choice *c = choice();
    return c ? *c : fallback;
}

// A pointer is returned so that a missing key can be told apart from an empty brand text. It stays
// valid only until c.brand changes.
const QString *brandText(const Choice &c, const QString &key)
{
    const auto it = c.brand.constFind(key);
    return it == c.brand.cend() ? nullptr : &*it;
}

} // namespace

const QHash<QString, Translation::Table> &Translation::keys()
{
    return tables().byLanguage;
}

void Translation::setLanguage(const QString &code)
{
    if (Choice *c = choice())
        c->language = languageCode(code);
}

QString Translation::language()
{
    return currentChoice().language;
}

void Translation::setBrand(const QString &companyName, const QString &copyRight, const QString &allRight)
{
    Choice *c = choice();
    if (!c)
        return;
    c->brand.insert(QStringLiteral("company_name"), companyName);
    c->brand.insert(QStringLiteral("copy_right"), copyRight);
    c->brand.insert(QStringLiteral("all_right"), allRight);
}

QString Translation::text(const QString &key)
{
    const auto &t = tables();
    const Choice &c = currentChoice();
    if (const QString *brand = brandText(c, key))
        return *brand;
    // An unknown language code has no table and is skipped, so it reads like English. With the
    // language set to "en", the English table is searched twice.
    for (const QString &language : {c.language, fallbackLanguage()}) {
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
