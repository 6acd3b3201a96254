#pragma once

#include <QHash>
#include <QPersistentModelIndex>
#include <QPixmap>
#include <QPointer>
#include <QStyledItemDelegate>

#include <functional>

class QAbstractItemView;

// Paints each item of a list with a widget the owner makes for it (a card, say), so that a long
// list keeps one look with the single widgets without a widget per row. Each item's picture is
// kept until the model, the width or the theme changes. The item stands centred, itemWidth wide,
// with `spacing` above and below; the item under the mouse is shaded.
class WidgetItemDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    using Factory = std::function<QWidget *(const QModelIndex &index)>;

    WidgetItemDelegate(QAbstractItemView *view, Factory factory, int itemWidth, int spacing = 5);

    // Where the item's widget is drawn inside the row.
    QRect itemRect(const QRect &row) const;
    // The item drawn as it is shown (made afresh when not kept).
    QPixmap picture(const QModelIndex &index) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    void forget();
    // Forgets the pictures whenever the model's items change.
    void watch(const QAbstractItemModel *model) const;

    QPointer<QAbstractItemView> m_view;
    Factory m_factory;
    int m_itemWidth;
    int m_spacing;
    mutable QHash<QPersistentModelIndex, QPixmap> m_pictures;
    mutable QPointer<const QAbstractItemModel> m_model;
};
