#pragma once

#include "pages/requ/requ_index_controller.h"
#include "ui/page_widget.h"

class InputWidget;
class QStackedWidget;
class QTableView;
class RefreshView;
class RequListModel;
class TabButtonsWidget;
class TextWidget;

// The application list ("/index" of the applications section): the search box, refresh and export
// in the app bar, the eight status tabs, and the selected tab's applications as a table that loads
// more at its end; "无数据" when the tab holds none.
class RequIndexPage final : public PageWidget {
    Q_OBJECT
public:
    // afterStep: the fresh list a step opened, whose first load says nothing over the step's message.
    explicit RequIndexPage(bool afterStep = false, QWidget *parent = nullptr);

    RequIndexController *indexController() const { return m_controller; }
    RequListModel *model() const { return m_model; }
    QTableView *table() const { return m_table; }
    TabButtonsWidget *tabs() const { return m_tabs; }
    InputWidget *searchBox() const { return m_search; }
    // Opens the export conditions.
    void openExport();

protected:
    void redraw(const QStringList &ids) override;

private:
    void openRow(const QModelIndex &index);
    void restyleHeader();

    RequIndexController *m_controller;
    RequListModel *m_model;
    InputWidget *m_search;
    TabButtonsWidget *m_tabs;
    QStackedWidget *m_body;
    TextWidget *m_empty;
    QTableView *m_table;
    RefreshView *m_refreshView;
};
