#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QStyledItemDelegate>

// Draws one row of the application list (one cell per column): the cell's text on one line, cut
// with "…" when longer than the column less the 10 between cells, and a divider under the row. A
// selected row (the keyboard's) is highlighted.
class RequItemDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 40;
    static constexpr int kCellSpacing = 10;

    explicit RequItemDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    // The text as it fits the width, worked out once per text and width.
    const QString &fitted(const QString &text, int width) const;

    QFont m_font;
    QFontMetrics m_metrics;
    mutable QHash<QString, QString> m_fitted;
};
