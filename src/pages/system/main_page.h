#pragma once

#include "ui/page_widget.h"

class MainController;
class MainAppBar;
class NaviRail;

// The main window: title bar above the side rail and the section area. Built with MainBinding.
class MainPage final : public PageWidget {
    Q_OBJECT
public:
    // args: "section", the side rail's entry to show, and "keepSize", leave the window's size
    // alone (the page made again in a new language).
    explicit MainPage(const QVariantMap &args = {}, QWidget *parent = nullptr);

    MainController *mainController() const;
    // Both null when the page was made without a signed-in user.
    MainAppBar *appBar() const { return m_appBar; }
    NaviRail *naviRail() const { return m_rail; }

    QVariantMap keptOnRebuild() const override;

protected:
    void redraw(const QStringList &ids) override;

private:
    MainAppBar *m_appBar = nullptr;
    NaviRail *m_rail = nullptr;
};

// The controllers of the main window, made when it opens.
class MainBinding {
public:
    static MainController *dependencies(QObject *owner);
};
