#pragma once

#include <QAbstractItemView>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStyledItemDelegate>

class ItemPictures;
class QAbstractItemView;

// What a model tells ItemCellDelegate about a cell, besides its text (DisplayRole) and its colour
// (ForegroundRole, a QColor; the text colour when absent).
namespace ItemRoles {
enum : int {
    PictureUrl = Qt::UserRole + 100, // QString: the cell shows this web picture
    PictureFallback,                 // QString: packaged picture shown when it cannot be loaded
    PictureSize,                     // int: the picture's side
    PictureRadius,                   // double: its corner radius
    ButtonIcon,                      // QString, a Material icon name: the cell is a flat button
    ButtonWidth,                     // int: the button's width (its content's when absent)
};
}

// Draws the cells of a list or table of records on one line each: a web picture with rounded
// corners, a text cut with an ellipsis in its colour, or a flat button (icon and label in the
// cell's colour, a shade under the mouse, a pointing hand) whose click is reported instead of the
// row's. A divider runs under every row. Cells keep 10 of space on their right.
class ItemCellDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    // Watches the view's viewport for the mouse over buttons.
    explicit ItemCellDelegate(QAbstractItemView *view);

    static constexpr int kCellSpacing = 10;
    static constexpr int kButtonHeight = 34;

    // Where the cell's button is drawn, in viewport coordinates; empty when the cell has none.
    QRect buttonRect(const QStyleOptionViewItem &option, const QModelIndex &index) const;
    QRect buttonRect(const QModelIndex &index) const;
    ItemPictures *pictures() const { return m_pictures; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

signals:
    void buttonClicked(const QModelIndex &index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void paintPicture(QPainter *painter, const QRect &cell, const QModelIndex &index) const;
    void paintButton(QPainter *painter, const QRect &rect, const QModelIndex &index) const;
    void setHovered(const QModelIndex &index);

    // The view while it is one: its viewport still hears events while the view is being destroyed.
    QAbstractItemView *view() const { return qobject_cast<QAbstractItemView *>(m_view.data()); }

    QPointer<QObject> m_view;
    ItemPictures *m_pictures;
    QPersistentModelIndex m_hovered; // the button under the mouse
    QPersistentModelIndex m_pressed; // the button pressed
};
