/*
 * Builds the appearance menu from two submenus of checkable actions, one for the language and one
 * for the theme. Each submenu has its own action group, which is exclusive by default, so only one
 * entry per submenu is ticked. The starting ticks come from Config, and triggering an entry hands
 * its code or kind to AppearanceChoice, which does the applying. openBelow builds a fresh menu on
 * every call, so the ticks match the settings at the moment it opens.
 */
#include "ui/appearance_menu.h"

#include "controllers/appearance_choice.h"
#include "i18n/translation.h"

#include <QActionGroup>

namespace {

// Adds one checkable entry to both menu and group; the object name gives the entry a handle that
// does not change with the language shown.
QAction *choice(QMenu *menu, QActionGroup *group, const QString &text, const QString &name, bool current)
{
    QAction *action = menu->addAction(text);
    action->setObjectName(name);
    action->setCheckable(true);
    action->setChecked(current);
    group->addAction(action);
    return action;
}

} // namespace

AppearanceMenu::AppearanceMenu(QWidget *parent) : QMenu(parent)
{
    setObjectName(QStringLiteral("appearanceMenu"));
    Config &config = Config::to();

    QMenu *language = addMenu(trText(QStringLiteral("my_language")));
    language->setObjectName(QStringLiteral("languageMenu"));
    auto *languages = new QActionGroup(language);
    // Each language is named in itself, so that a user who cannot read the other finds his own.
    const QList<std::pair<QString, QString>> names{{QStringLiteral("zh"), QStringLiteral("中文")},
                                                   {QStringLiteral("en"), QStringLiteral("English")}};
    for (const auto &[code, name] : names) {
        // The object name becomes, for example, "language_zh"; the entry is ticked when the
        // configured language equals its code.
        QAction *a = choice(language, languages, name, QStringLiteral("language_") + code, config.language() == code);
        connect(a, &QAction::triggered, this, [code] { AppearanceChoice::chooseLanguage(code); });
    }

    QMenu *theme = addMenu(trText(QStringLiteral("my_theme")));
    theme->setObjectName(QStringLiteral("themeMenu"));
    auto *themes = new QActionGroup(theme);
    const QList<std::pair<Config::Theme, QString>> kinds{{Config::Theme::light, QStringLiteral("my_theme_light")},
                                                         {Config::Theme::dark, QStringLiteral("my_theme_dark")},
                                                         {Config::Theme::system, QStringLiteral("my_theme_system")}};
    for (const auto &[kind, key] : kinds) {
        QAction *a = choice(theme, themes, trText(key), QStringLiteral("theme_") + Config::themeKey(kind),
                            config.theme() == kind);
        // The init-capture copies the kind into the lambda, so each action keeps its own value
        // after the loop's pair is gone.
        connect(a, &QAction::triggered, this, [kind = kind] { AppearanceChoice::chooseTheme(kind); });
    }
}

void AppearanceMenu::openBelow(QWidget *anchor)
{
    // The menu is parented to anchor and deletes itself on close, so repeated openings do not pile
    // up menus.
    auto *menu = new AppearanceMenu(anchor);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // popup returns at once; the point is the anchor's bottom-left corner in global coordinates.
    menu->popup(anchor->mapToGlobal(QPoint(0, anchor->height())));
}
