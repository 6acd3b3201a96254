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

    // The language the console shows: "zh" unless the stored "lang" names English.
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

private:
    Storage &m_storage;
    bool m_isDarkModel;
    QString m_language = QStringLiteral("zh");
    QString m_storedLanguage;
};
