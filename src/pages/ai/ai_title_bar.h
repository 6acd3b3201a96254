#pragma once

#include "ui/app_bar_widget.h"

#include <QString>

#include <functional>

// The title bar of the health assistant's screens: the title, then a refresh and a save button
// (named name + "_refresh" and name + "_save"). Ctrl+S inside the page saves too.
AppBarWidget *aiTitleBar(QWidget *page, const QString &title, const QString &name, std::function<void()> refresh,
                         std::function<void()> save);
