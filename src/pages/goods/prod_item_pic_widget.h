#pragma once

#include <QCache>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QSet>
#include <QStaticText>
#include <QStyledItemDelegate>

class QAbstractItemView;
class ImageLoad;

// One card of the project grid, drawn for each project in view (the grid holds no widget per
// project): the cover (bucket goods, the project id + ".jpg") with the state badge in its top right
// corner, the name, the tags and "销量: n / 库存: m", on a rounded card with a soft shadow.
//
// Covers are decoded off the interface thread at the card's size and kept at that size; at most a
// few load at once, the ones asked for last first, and a load is only started for a card still in
// view. A model reset (a refresh) or a new card size loads them afresh.
class ProdItemPicWidget final : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kMaxColumnWidth = 220;
    static constexpr int kColumnGap = 8;
    static constexpr int kRowGap = 10;
    static constexpr double kWidthToHeight = 0.74;
    static constexpr int kMaxLoads = 6;

    explicit ProdItemPicWidget(QAbstractItemView *view);

    // The columns that fit in width and each card's width there.
    static int columnsFor(int width);
    static int cardWidthFor(int width);
    void setCardWidth(int width);
    QSize cardSize() const { return m_card; }
    // A card and the gaps after it.
    QSize cellSize() const { return m_card + QSize(kColumnGap, kRowGap); }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The state badge of a publishing state: 0 "新建" green, 1 "上线" blue, 9 "下线" red, any other
    // "状态" + the number in blue.
    static QString stateText(qint64 stat);
    static QColor stateColor(qint64 stat);
    // The height the lines under the cover take.
    static int textHeight();
    static QColor cardColor();

    // The cover of the card at index at the card's size, or a null image while it loads (asking for
    // it) or after it failed.
    QImage cover(const QModelIndex &index) const;
    bool coverFailed(qint64 id) const { return m_failed.contains(id); }
    int loadsRunning() const { return int(m_running.size()); }
    int coversKept() const { return m_covers.size(); }
    void clearCovers();

private:
    struct Wanted {
        qint64 id;
        QString url;
        QPersistentModelIndex index;
    };
    void want(qint64 id, const QString &url, const QModelIndex &index) const;
    void pump();
    void finished(qint64 id, const QPersistentModelIndex &index, const QImage &image);
    bool inView(const QPersistentModelIndex &index) const;
    // What every card shares, drawn once for a card size, pixel ratio and theme.
    struct Look {
        QSize card;
        qreal dpr = 0;
        QString theme;
        int coverHeight = 0;
        QImage frame;       // a cell: the shadow in its gaps and the card's rounded surface
        QImage placeholder; // the default picture as a cover
        QHash<qint64, QImage> badges;
        QFont name;
        QFont small;
        int nameHeight = 0;
        int smallHeight = 0;
    };
    const Look &look(qreal dpr) const;
    // A card's three lines, elided to the card and laid out once (by row: a list only grows
    // between resets).
    struct Lines {
        QStaticText name;
        QStaticText tags;
        QStaticText counts;
    };
    const Lines &lines(const QModelIndex &index, const Look &l) const;
    const QImage &badge(qint64 stat, qreal dpr) const;
    QSize coverBound() const;
    // A decoded picture as the card shows it: the cover's size, its top corners rounded.
    QImage fitted(const QImage &image, qreal dpr) const;

    QAbstractItemView *m_view;
    QSize m_card;
    mutable QCache<qint64, QImage> m_covers; // cost in kilobytes
    mutable QList<Wanted> m_wanted;          // newest last
    mutable QSet<qint64> m_queued;
    QHash<qint64, QPointer<ImageLoad>> m_running;
    QSet<qint64> m_failed;
    mutable Look m_look;
    mutable QCache<int, Lines> m_lines{1000};
};
