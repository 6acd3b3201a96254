#pragma once

#include "quser.pb.h"
#include "ui/page_widget.h"

class CheckWidget;
class InputWidget;
class ItemCellDelegate;
class QLabel;
class QTableView;
class QMenu;
class RefreshView;
class RowMenu;
class UserIndexController;
class UserListModel;

// The user list: a search box and the "待认证" box in the title bar with the refresh and add-user
// actions, and the users as a table that loads more at its end. A click on a row (or Enter) opens
// the profile; the row's buttons approve, ban or activate; a right-click offers the same.
class UserIndexPage final : public PageWidget {
    Q_OBJECT
public:
    explicit UserIndexPage(QWidget *parent = nullptr);

    UserIndexController *indexController() const { return m_controller; }
    UserListModel *model() const { return m_model; }
    QTableView *table() const { return m_table; }
    ItemCellDelegate *delegate() const { return m_delegate; }
    InputWidget *searchBox() const { return m_search; }
    CheckWidget *pendingBox() const { return m_pending; }
    QLabel *emptyLabel() const { return m_empty; }
    RowMenu *rowMenu() const { return m_menu; }

protected:
    void redraw(const QStringList &ids) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void styleHeader();
    // Runs the action of the button in column on the user it was drawn for.
    void runAction(const quser::UserItem &user, int column);
    QMenu *makeMenu(const QModelIndex &row);

    UserIndexController *m_controller;
    UserListModel *m_model;
    QTableView *m_table;
    ItemCellDelegate *m_delegate;
    RefreshView *m_refresh;
    InputWidget *m_search;
    CheckWidget *m_pending;
    QLabel *m_empty = nullptr;
    RowMenu *m_menu;
};
