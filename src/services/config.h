#pragma once

#include <QObject>
#include <QString>

class Storage;

// Appearance: the dark or light theme and the interface language, read from the preferences.
class Config final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isDarkModel READ isDarkModel WRITE setIsDarkModel NOTIFY isDarkModelChanged)
public:
    // platformDark: the platform's own dark-mode state, the first value of isDarkModel.
    Config(Storage &storage, bool platformDark, QObject *parent = nullptr);

    // The registered instance.
    static Config &to();
    static void setCurrent(Config *config);

    bool isDarkModel() const { return m_isDarkModel; }
    void setIsDarkModel(bool dark);

    // The theme the user chose: stored in "theme" as "light", "dark" or "system" (the platform's
    // dark-mode state, as it was at start-up).
    enum class Theme { light, dark, system };
    Theme theme() const { return m_theme; }
    // Stores the choice and sets isDarkModel from it.
    void setTheme(Theme theme);
    static QString themeKey(Theme theme);

    // Stores "lang" ("zh" or "en"; anything else is ignored) and makes it the language shown.
    void setLanguage(const QString &language);

    // The language the console shows: the stored "lang" when it names Chinese or English, else "zh".
    QString language() const { return m_language; }
    // The stored "lang" after mapping obsolete codes, or empty.
    QString storedLanguage() const { return m_storedLanguage; }

    // Runs initLocale, then initTheme.
    void onInit();
    void initLocale();
    void initTheme();

    // Maps obsolete language codes to their current ones ("iw" -> "he") and drops the country part.
    static QString canonicalLanguage(const QString &code);

signals:
    void isDarkModelChanged(bool dark);
    void languageChanged(const QString &language);

private:
    Storage &m_storage;
    const bool m_platformDark;
    bool m_isDarkModel;
    Theme m_theme = Theme::light;
    QString m_language = QStringLiteral("zh");
    QString m_storedLanguage;
};
