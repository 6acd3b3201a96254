#pragma once

#include "components/awe_bar_delegate.h"
#include "components/awe_bar_list_model.h"

#include <QListView>

// A list of bars (questions, topics, templates) as one model/view list. A click on a bar selects it;
// the arrows move it, the bin deletes it. From the keyboard: Up and Down select the line above or
// below, Ctrl+Up and Ctrl+Down move the selected line (which stays selected), Delete deletes it,
// Enter and Space select the line with the focus.
class AweBarListView final : public QListView {
    Q_OBJECT
public:
    using Row = AweBarListModel::Row;

    explicit AweBarListView(QWidget *parent = nullptr);

    void setRows(QList<Row> rows, int selected);
    void setShowArrows(bool show);
    void setColor(ThemeColor color);
    // The Delete key emits deleteKeyPressed instead of deleteRequested: for a list whose keyboard
    // deletions are confirmed first.
    void setDeleteKeyApart(bool apart) { m_deleteKeyApart = apart; }

    AweBarListModel *barModel() const { return m_model; }
    AweBarDelegate *barDelegate() const { return m_delegate; }
    // Where a part of a line lies in the viewport (for tests and tooltips).
    QRect partRect(int row, AweBarDelegate::Part part) const;

signals:
    void tapped(int row);
    void upRequested(int row);
    void downRequested(int row);
    void deleteRequested(int row);
    void deleteKeyPressed(int row);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    struct Hit {
        int row = -1;
        AweBarDelegate::Part part = AweBarDelegate::Part::none;
    };
    Hit hitAt(const QPoint &pos) const;
    void setHover(Hit hit);
    void run(Hit hit);

    AweBarListModel *m_model;
    AweBarDelegate *m_delegate;
    Hit m_pressed;
    Hit m_hover;
    bool m_deleteKeyApart = false;
};
