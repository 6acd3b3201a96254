#pragma once

#include <QPointer>
#include <QStyledItemDelegate>

class ItemPictures;
class QAbstractItemView;

// The pictures column of the reviews: up to three thumbnails side by side with rounded corners
// (the last one marked "+n" when there are more), on the row's colours with its divider. A click
// on a thumbnail is reported with its place in the review's list instead of selecting the row.
class ProdStarPicturesDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kSide = 60;
    static constexpr int kGap = 5;
    static constexpr int kShown = 3;

    // urlsRole: the role holding a cell's picture addresses (QStringList).
    ProdStarPicturesDelegate(QAbstractItemView *view, int urlsRole);

    // Where thumbnail n of the cell is drawn, in viewport coordinates (empty when there is none).
    QRect thumbRect(const QRect &cell, int n, int count) const;
    // The thumbnail at a viewport point of index's cell, or -1.
    int thumbAt(const QModelIndex &index, const QPoint &at) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

signals:
    void pictureClicked(const QModelIndex &index, int picture);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The view while it is one: its viewport still hears events while the view is being destroyed.
    QAbstractItemView *view() const { return qobject_cast<QAbstractItemView *>(m_view.data()); }

    QPointer<QObject> m_view;
    int m_urlsRole;
    ItemPictures *m_pictures;
};
