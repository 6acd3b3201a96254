#pragma once

#include <QMenu>
#include <QObject>
#include <QPointer>

#include <functional>

class QAbstractItemView;
class QModelIndex;
class QPoint;

// The context menu of a list's rows: a right-click opens it on the row under the pointer, the menu
// key on the current row (wherever the platform says the key was pressed). build makes the menu for
// that row at once, from the record the row shows, so its actions act on that record whatever the
// list loads meanwhile. The menu deletes itself when it closes.
class RowMenu final : public QObject {
    Q_OBJECT
public:
    // Answers the menu for a row of the view's model, or null for none.
    using Build = std::function<QMenu *(const QModelIndex &row)>;

    RowMenu(QAbstractItemView *view, Build build);

    // The menu open now, or null.
    QMenu *menu() const { return m_menu; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void open(const QModelIndex &row, const QPoint &viewportPos);

    QAbstractItemView *m_view;
    Build m_build;
    QPointer<QMenu> m_menu;
};
