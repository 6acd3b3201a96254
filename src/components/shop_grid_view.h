#pragma once

#include "components/shop_item_widget.h"

#include <QAbstractListModel>
#include <QList>
#include <QListView>

class ViewPictures;

// The merchants of a grid, as plain records.
class ShopItemModel final : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { IdRole = Qt::UserRole + 1 };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    const QList<ShopItem> &items() const { return m_items; }
    // Shows these merchants instead.
    void setItems(const QList<ShopItem> &items);
    // Adds merchants at the end.
    void append(const QList<ShopItem> &items);

private:
    QList<ShopItem> m_items;
};

// Merchant cards in a grid that can grow page by page: tiles at most maxTileWidth wide, as many per
// row as fit, width / height = tileRatio, 8 apart across and 10 down, 10 from the edges. Only the
// cards in view are painted and only their pictures load. A click, Enter or Space on a card emits
// tapped with its row.
class ShopGridView final : public QListView {
    Q_OBJECT
public:
    explicit ShopGridView(QWidget *parent = nullptr);

    static constexpr int kMaxTileWidth = 220;
    static constexpr double kTileRatio = 0.9;
    static constexpr int kGapAcross = 8;
    static constexpr int kGapDown = 10;
    static constexpr int kMargin = 10;

    ShopItemModel *shops() const { return m_model; }
    ViewPictures *pictures() const { return m_pictures; }
    // The size of one card.
    QSize tileSize() const { return m_tile; }
    int columns() const { return m_columns; }
    // Where the card of this row is drawn, in viewport coordinates.
    QRect tileRect(int row) const;

signals:
    void tapped(int row);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void layoutTiles();

    ShopItemModel *m_model;
    ViewPictures *m_pictures;
    QSize m_tile{kMaxTileWidth, int(kMaxTileWidth / kTileRatio)};
    int m_columns = 1;
    QPersistentModelIndex m_pressed;
};
