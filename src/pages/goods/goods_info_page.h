#pragma once

#include "ui/page_widget.h"

#include <QList>

class GoodsInfoController;
class ProdBasePage;
class ButtonWidget;
class QStackedWidget;

// The project editor: the title bar "项目定义", the tab bar, and the tabs (only the basic data for a
// new project). Made from the route's project id text ("0" for a new project) and the kind of a
// new project.
class GoodsInfoPage final : public PageWidget {
    Q_OBJECT
public:
    GoodsInfoPage(const QString &idText, const QString &typeText, QWidget *parent = nullptr);

    GoodsInfoController *infoController() const { return m_controller; }
    ProdBasePage *basePage() const { return m_base; }
    QStackedWidget *tabView() const { return m_tabs; }
    QList<ButtonWidget *> tabButtons() const { return m_tabButtons; }

    // On the basic-data tab its name box; the other tabs are pages of their own.
    QWidget *focusTarget() override;

protected:
    void redraw(const QStringList &ids) override;
    void showEvent(QShowEvent *event) override;

private:
    void syncTabs();

    GoodsInfoController *m_controller;
    QList<ButtonWidget *> m_tabButtons;
    QStackedWidget *m_tabs;
    ProdBasePage *m_base;
    bool m_shown = false;
};
