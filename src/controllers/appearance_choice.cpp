/*
 * Stores language and theme in Config. A language change first waits until every editor with
 * unsaved changes has agreed.
 */
#include "controllers/appearance_choice.h"

#include "controllers/unsaved_guard.h"

QCoro::Task<bool> AppearanceChoice::chooseLanguage(QString language)
{
    if (language == Config::to().language())
        co_return false;
    const bool free = co_await UnsavedGuard::mayLeaveAll();
    if (!free)
        co_return false;
    Config::to().setLanguage(language);
    co_return true;
}

void AppearanceChoice::chooseTheme(Config::Theme theme)
{
    Config::to().setTheme(theme);
}
