#pragma once

#include <QString>

class AppBarWidget;

// The app bar of the project editor's tabs: light green, following the theme, no back arrow.
AppBarWidget *prodTabBar(const QString &title);
