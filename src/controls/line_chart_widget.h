#pragma once

#include "controls/theme_color.h"

#include <QList>
#include <QPixmap>
#include <QPointF>
#include <QWidget>

#include <functional>

class QVariantAnimation;

// One line of a LineChartWidget: its colour and its points (drawn in the order of x).
struct ChartSeries {
    QColor color;
    QList<QPointF> points;

    bool operator==(const ChartSeries &) const = default;
};

struct LineChartOptions {
    int leftReserved = 40;   // room for the value labels
    int bottomReserved = 60; // room for the turned x labels
    int labelIndent = 7;     // between the bottom axis and its labels
    int lineWidth = 2;
    int touchThreshold = 10; // a point counts as touched this close to the pointer, across
    int tooltipMaxWidth = 120;
    int animationMs = 150;
    ThemeColor labelColor = {ColorRole::onSurface, 0.45};
    ThemeColor axisColor = {ColorRole::onSurface, 0.38};
    QColor indicatorColor = QColor(0xFF2196F3u); // the touched x: a line 2 wide
    QColor dotColor = QColor(0xFFCDDC39u);       // touched points: dots of radius 3...
    QColor dotBorderColor = QColor(0xFF2196F3u); // ...with a border 2 wide
    double xStepUnit = 1;                        // x labels fall a whole number of these apart
};

// A line chart drawn with QPainter: lines without dots, value labels on the left and x labels
// turned a quarter clockwise under the bottom axis (texts from the owner's functions, an empty text
// leaves a place unlabelled), axis lines at the bottom and the left only, no grid. Ranges and label
// steps follow the data. Hovering (or the arrow keys) touches the points nearest across in each
// line and shows a tooltip of their values, an indicator line and dots. New data moves from the
// old over a short linear animation.
//
// Axes, labels and lines are kept as pictures between changes, so hovering repaints little.
class LineChartWidget final : public QWidget {
    Q_OBJECT
public:
    using Options = LineChartOptions;
    using LabelText = std::function<QString(double value)>;

    struct Tick {
        double value;
        QString text;
    };
    struct Touched {
        int series;
        int index; // in the series' points, by x
        QPointF point;
    };

    explicit LineChartWidget(Options options = {}, QWidget *parent = nullptr);

    void setSeries(QList<ChartSeries> series);
    // The series as drawn once the animation is over: points sorted by x, unusable points dropped.
    const QList<ChartSeries> &series() const { return m_target; }
    void setLeftLabels(LabelText text);
    void setBottomLabels(LabelText text);
    // The tooltip's first line for a touched x; none without it.
    void setTooltipTitle(LabelText text);
    // A touched value in the tooltip; NumberFormat::decimal without it.
    void setTooltipValue(LabelText text);

    // The value range shown and the label places, for the current size.
    double minX() const { return m_minX; }
    double maxX() const { return m_maxX; }
    double minY() const { return m_minY; }
    double maxY() const { return m_maxY; }
    double yStep() const;
    double xStep() const;
    // The labelled places with their texts (places whose text is empty left out); none without data.
    QList<Tick> leftTicks() const;
    QList<Tick> bottomTicks() const;

    QRectF plotRect() const;
    QPointF toPixel(const QPointF &point) const;

    // Touches the points nearest across to the widget position x; nothing touched when none is
    // close enough.
    void touchAt(double x);
    void clearTouch();
    const QList<Touched> &touched() const { return m_touched; }
    // The tooltip's lines as shown (title first, when there is one).
    QStringList tooltipLines() const;

    bool isAnimating() const;
    const Options &options() const { return m_options; }

    QSize sizeHint() const override { return {600, 360}; }
    QSize minimumSizeHint() const override { return {160, 140}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    bool hasPoints() const;
    void computeRanges();
    void onAnimation(double t);
    void invalidateLayers();
    QPixmap &ensureAxisLayer();
    QPixmap &ensureLineLayer();
    void paintAxes(QPainter &p) const;
    void paintLines(QPainter &p, const QList<ChartSeries> &series) const;
    void paintOverlay(QPainter &p) const;
    QRectF tooltipRect() const;
    QRect overlayRect() const;
    void setTouched(QList<Touched> touched);
    QFont labelFont() const;

    Options m_options;
    QList<ChartSeries> m_target; // the data
    QList<ChartSeries> m_from;   // where the animation starts
    QList<ChartSeries> m_shown;  // what is drawn now
    LabelText m_leftText;
    LabelText m_bottomText;
    LabelText m_tooltipTitle;
    LabelText m_tooltipValue;
    double m_minX = 0, m_maxX = 1, m_minY = 0, m_maxY = 1;
    QVariantAnimation *m_animation;
    QList<Touched> m_touched;
    QPixmap m_axisLayer;
    QPixmap m_lineLayer;
    bool m_axisValid = false;
    bool m_linesValid = false;
};
