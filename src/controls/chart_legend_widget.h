#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

// One row of a ChartLegendWidget.
struct LegendEntry {
    QColor color;
    QString text;
};

// The legend of a chart: one dense row per entry, indented, with a circle of the entry's colour
// and its text cut with an ellipsis (the whole text shows as a tooltip).
class ChartLegendWidget final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 32;
    static constexpr int kIndent = 40;
    static constexpr int kMark = 20;

    explicit ChartLegendWidget(QWidget *parent = nullptr);

    void setEntries(QList<LegendEntry> entries);
    const QList<LegendEntry> &entries() const { return m_entries; }
    // The text as drawn in the row at the current width.
    QString shownText(int row) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    QFont textFont() const;
    QRect textRect(int row) const;

    QList<LegendEntry> m_entries;
};
