#pragma once

#include "ui/router.h"

#include <QWidget>

// A section that is a navigator of its own: its id, its route table and the initial route
// "/index". Moving inside it never disturbs the other sections.
class NestedNavPage : public QWidget {
    Q_OBJECT
public:
    NestedNavPage(int id, PageFactory routes, QWidget *parent = nullptr);

    StackNavigator *navigator() const { return m_navigator; }

private:
    StackNavigator *m_navigator;
};

// A page whose screen is not built yet: the section's title bar over an empty area.
class EmptyPage final : public QWidget {
    Q_OBJECT
public:
    explicit EmptyPage(const QString &title = {}, QWidget *parent = nullptr);
};
