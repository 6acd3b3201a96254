#pragma once

#include <QMenu>

// The menu of the user's appearance choices: 语言 (中文 / English) and 主题 (浅色 / 深色 / 跟随系统), the
// current ones ticked. Both apply at once; a language change first asks about unsaved changes.
class AppearanceMenu final : public QMenu {
    Q_OBJECT
public:
    explicit AppearanceMenu(QWidget *parent = nullptr);

    // Opens the menu below anchor (its left edge), without waiting.
    static void openBelow(QWidget *anchor);
};
