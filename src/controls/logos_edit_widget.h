#pragma once

#include "models/logo_info.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>

class QToolButton;

// The editable row of pictures: one tile per picture in list order (shown whole, with a close
// button at its top right corner), then, while fewer than five, the add tile. Tiles wrap, 10
// apart in a row and 20 between rows. The list belongs to the owner and is changed in place;
// when the owner goes away the row stops touching it.
class LogosEditWidget final : public QWidget {
    Q_OBJECT
public:
    using ChangeCallback = std::function<void(LogosInfo &)>;

    // logos: the owner's list; owner: whoever holds it (usually the screen's controller).
    LogosEditWidget(LogosInfo *logos, QObject *owner, int tileSize = 120, QWidget *parent = nullptr);

    void setOnChanged(ChangeCallback callback) { m_onChanged = std::move(callback); }

    static constexpr int kMaxPictures = 5;

    // Add tile: a new list picture (no name yet), picked, appended, cropped at ratio 1.
    QCoro::Task<> onAddTap();
    // Picture tile: pick a new file for it and crop at ratio 1; it keeps its name.
    QCoro::Task<> onChgTap(int index);
    // Close button: a stored picture is removed from the store at once; then it leaves the list.
    void onDelTap(int index);

    // Rebuilds the tiles from the list.
    void refresh();
    int tileCount() const;
    // 0 loading, 1 shown, 2 failed; -1 for no such tile.
    int tileState(int index) const;
    bool hasAddTile() const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

signals:
    void changed();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    LogosInfo *list() const { return m_owner ? m_logos : nullptr; }
    void notifyChanged();
    QWidget *makePictureTile(int index);
    QWidget *makeAddTile();
    void placeTiles();

    LogosInfo *m_logos;
    QPointer<QObject> m_owner;
    int m_tile;
    ChangeCallback m_onChanged;
    QList<QWidget *> m_tiles;
    QPointer<QWidget> m_addTile;
    bool m_busy = false; // a pick or crop is under way
};
