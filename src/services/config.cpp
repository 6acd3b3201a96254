/*
 * Keeps the console's theme and interface language. onInit reads the "theme" and "lang"
 * preferences from Storage, and setTheme and setLanguage write them back. The instance is
 * registered in Services through setCurrent and found by to(). isDarkModel follows the theme, and
 * its signal fires only when the value actually flips.
 */
#include "services/config.h"

#include "services/services.h"
#include "services/storage.h"

#include <QHash>
#include <QPointer>
#include <QRegularExpression>

// isDarkModel starts at the platform's state even though m_theme starts light; initTheme then sets
// it from the stored theme.
Config::Config(Storage &storage, bool platformDark, QObject *parent)
    : QObject(parent), m_storage(storage), m_platformDark(platformDark), m_isDarkModel(platformDark)
{
}

Config &Config::to()
{
    Config *config = Services::to("Config").config;
    // With no Config registered, Services::missing is asked to report it.
    if (!config)
        Services::missing("Config");
    return *config;
}

void Config::setCurrent(Config *config)
{
    Services::to("Config").config = config;
}

void Config::setIsDarkModel(bool dark)
{
    if (m_isDarkModel == dark)
        return;
    m_isDarkModel = dark;
    emit isDarkModelChanged(dark);
}

void Config::onInit()
{
    initLocale();
    initTheme();
}

QString Config::canonicalLanguage(const QString &code)
{
    QString lang = code.trimmed().toLower();
    // Only the part before the first "-" or "_" is kept, so "zh-CN" and "zh_TW" both become "zh".
    const qsizetype cut = lang.indexOf(QRegularExpression(QStringLiteral("[-_]")));
    if (cut >= 0)
        lang.truncate(cut);
    static const QHash<QString, QString> obsolete = {
        {QStringLiteral("iw"), QStringLiteral("he")},  {QStringLiteral("in"), QStringLiteral("id")},
        {QStringLiteral("ji"), QStringLiteral("yi")},  {QStringLiteral("jw"), QStringLiteral("jv")},
        {QStringLiteral("mo"), QStringLiteral("ro")},  {QStringLiteral("sh"), QStringLiteral("sr")},
        {QStringLiteral("tl"), QStringLiteral("fil")},
    };
    // A code not in the table comes back unchanged, empty included; "iw_IL" is cut to "iw" and
    // returned as "he".
    return obsolete.value(lang, lang);
}

void Config::initLocale()
{
    // The console starts in Chinese; a stored "lang" naming one of the two supported languages
    // is honoured.
    m_storedLanguage = canonicalLanguage(m_storage.getString(QStringLiteral("lang")));
    // A stored "fr" stays in m_storedLanguage while the console shows "zh"; a stored "EN-us"
    // canonicalises to "en" and is shown.
    if (m_storedLanguage == QLatin1String("en") || m_storedLanguage == QLatin1String("zh"))
        m_language = m_storedLanguage;
    else
        m_language = QStringLiteral("zh");
}

void Config::initTheme()
{
    // Exactly "dark" selects the dark theme and "system" the platform's; anything else is light.
    const QString stored = m_storage.getString(QStringLiteral("theme"));
    if (stored == QLatin1String("dark"))
        m_theme = Theme::dark;
    else if (stored == QLatin1String("system"))
        m_theme = Theme::system;
    else
        m_theme = Theme::light;
    // With the theme "system", this uses the platform state captured at construction, so later
    // platform changes are not followed.
    setIsDarkModel(m_theme == Theme::dark || (m_theme == Theme::system && m_platformDark));
}

QString Config::themeKey(Theme theme)
{
    switch (theme) {
    case Theme::dark:
        return QStringLiteral("dark");
    case Theme::system:
        return QStringLiteral("system");
    case Theme::light:
        break;
    }
    // Light has no return inside the switch; it falls out to this line.
    return QStringLiteral("light");
}

void Config::setTheme(Theme theme)
{
    m_storage.setString(QStringLiteral("theme"), themeKey(theme));
    m_theme = theme;
    // Unlike initTheme, the choice is stored before it is applied; isDarkModelChanged fires only
    // if the value differs.
    setIsDarkModel(theme == Theme::dark || (theme == Theme::system && m_platformDark));
}

void Config::setLanguage(const QString &language)
{
    // Exact match only: "zh-CN" or "EN" are ignored, not canonicalised as initLocale does.
    if (language != QLatin1String("zh") && language != QLatin1String("en"))
        return;
    m_storage.setString(QStringLiteral("lang"), language);
    m_storedLanguage = language;
    // The store is rewritten even when the language is unchanged; only the signal is skipped.
    if (m_language == language)
        return;
    m_language = language;
    emit languageChanged(language);
}
