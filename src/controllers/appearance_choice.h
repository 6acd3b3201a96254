#pragma once

#include "services/config.h"

#include <QCoroTask>
#include <QString>

// The user's choice of language and theme, from the user menu of the main title bar or the sign-in
// screen. Both are stored in the preferences and applied at once.
class AppearanceChoice {
public:
    // The screens are built again in the new language, so every editor with unsaved changes is
    // asked first; false when the user stayed (or the language is the one shown).
    static QCoro::Task<bool> chooseLanguage(QString language);
    static void chooseTheme(Config::Theme theme);
};
