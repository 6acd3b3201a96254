#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

// One section of a RingChartWidget.
struct RingSection {
    double value = 0; // its share of the ring; 0 or less draws nothing
    QColor color;
    QString title; // written in the middle of the section
};

struct RingChartOptions {
    double centerRadius = 50; // the hole
    double radius = 50;       // the ring's thickness
    double gap = 2;           // between sections
    double aspectRatio = 1.5; // width / height
    int titleSize = 14;
};

// A ring chart drawn with QPainter: one section per entry, clockwise from three o'clock, each as
// wide as its share of the total, sections apart by a gap, each section's title white in its
// middle. A ring whose values are all 0 is drawn as an empty outline.
class RingChartWidget final : public QWidget {
    Q_OBJECT
public:
    using Options = RingChartOptions;

    explicit RingChartWidget(Options options = {}, QWidget *parent = nullptr);

    void setSections(QList<RingSection> sections);
    const QList<RingSection> &sections() const { return m_sections; }
    // Sections actually drawn (value above 0).
    int drawnCount() const;
    // The angle (degrees clockwise from three o'clock) where a section starts and how far it runs;
    // a sweep of 0 for one not drawn.
    double startAngle(int index) const;
    double sweep(int index) const;
    // Where the section's title is written, in widget coordinates.
    QPointF titlePosition(int index) const;
    // The scale the ring is drawn at (below 1 when the widget is smaller than the ring).
    double scale() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double total() const;

    Options m_options;
    QList<RingSection> m_sections;
};
