// bench_dash_chart [--frames N] [--width W] [--height H]
//
// The trend chart of the dashboard (LineChartWidget) with 365 days of four lines, painted into an
// image frame after frame:
//   new data   - both of its kept pictures (axes and labels, lines) drawn again, as after a load
//                or a resize;
//   animating  - the axes picture kept, the lines drawn afresh, as in the 150 ms after new data;
//   hover      - the mouse moved to the next day: the event handled and the frame painted (the
//                tooltip, indicator line and dots over both kept pictures);
// against the baseline: the same points as four antialiased QPainterPath polylines of the same pen,
// drawn bare into the same image. Times are the painting thread's processor time, so that other
// work on a shared machine does not count; the wall-clock median is shown beside them. Prints the
// median, 99th percentile and worst frame of each, and the medians' ratio to the baseline.
#include "controls/line_chart_widget.h"
#include "pages/dash/dash_controller.h"
#include "services/services.h"
#include "ui/app_theme.h"
#include "utils/number_format.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

constexpr int kDays = 365;
constexpr double kDay = 86400;

QList<ChartSeries> yearOfDays(int variant)
{
    QList<ChartSeries> series;
    for (int s = 0; s < DashController::kTiles; ++s)
        series.append({DashController::tileColor(DashController::Tile(s)), {}});
    const double first = 1700000000;
    for (int d = 0; d < kDays; ++d) {
        const double x = first + d * kDay;
        series[0].points << QPointF(x, 40 + d / 3 + variant);
        series[1].points << QPointF(x, 200 + d * 3 + 40 * std::sin(d / 9.0));
        series[2].points << QPointF(x, d * d / 4.0 + 30 * std::cos(d / 4.0) + variant);
        series[3].points << QPointF(x, 15 + d + 10 * std::sin(d / 2.0));
    }
    return series;
}

struct Figures {
    double median = 0, p99 = 0, worst = 0, wallMedian = 0;
};

double threadMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Times frames calls of frame after one that is not counted (caches of the kind under test warmed).
Figures measure(int frames, const std::function<void()> &frame, QImage &image, bool warmUp = true)
{
    if (warmUp)
        frame();
    std::vector<double> cpu, wall;
    cpu.reserve(size_t(frames));
    wall.reserve(size_t(frames));
    for (int i = 0; i < frames; ++i) {
        image.fill(Qt::white);
        QElapsedTimer clock;
        clock.start();
        const double start = threadMs();
        frame();
        cpu.push_back(threadMs() - start);
        wall.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::sort(cpu.begin(), cpu.end());
    std::sort(wall.begin(), wall.end());
    return {cpu[cpu.size() / 2], cpu[std::min(cpu.size() - 1, cpu.size() * 99 / 100)], cpu.back(),
            wall[wall.size() / 2]};
}

void print(const char *name, const Figures &f, double baseline)
{
    std::printf("%-34s %8.3f %8.3f %8.3f %7.2fx %9.3f\n", name, f.median, f.p99, f.worst, f.median / baseline,
                f.wallMedian);
}

} // namespace

int main(int argc, char *argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Services services;
    AppTheme::instance().apply(AppTheme::light());

    int frames = 300;
    QSize size(1100, 620); // the trend chart in the 1600 x 900 main window
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--frames"))
            frames = std::max(10, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--width"))
            size.setWidth(std::max(200, args[i + 1].toInt()));
        else if (args[i] == QLatin1String("--height"))
            size.setHeight(std::max(150, args[i + 1].toInt()));
    }

    LineChartWidget::Options options;
    options.xStepUnit = kDay;
    // Long enough for every "animating" frame to fall inside the animation.
    options.animationMs = 3600 * 1000;
    LineChartWidget chart(options);
    chart.setAttribute(Qt::WA_DontShowOnScreen);
    chart.resize(size);
    chart.setLeftLabels(&DashController::valueAxisLabel);
    chart.setBottomLabels(&DashController::dayAxisLabel);
    chart.setTooltipTitle(&DashController::dayAxisLabel);
    chart.setTooltipValue([](double v) { return NumberFormat::pattern(v, QStringLiteral("#,###")); });
    chart.show();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    const QList<ChartSeries> data[2] = {yearOfDays(0), yearOfDays(1)};

    // Baseline: the same points as polylines in the chart's plot area, the same pens.
    chart.setSeries(data[0]);
    std::vector<std::pair<QPainterPath, QPen>> paths;
    for (const ChartSeries &s : data[0]) {
        QPainterPath path;
        for (qsizetype i = 0; i < s.points.size(); ++i) {
            const QPointF at = chart.toPixel(s.points[i]);
            if (i == 0)
                path.moveTo(at);
            else
                path.lineTo(at);
        }
        QPen pen(s.color, options.lineWidth);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        paths.emplace_back(path, pen);
    }
    const Figures bare = measure(frames, [&] {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        for (const auto &[path, pen] : paths)
            p.strokePath(path, pen);
    }, image);

    // The chart's first frame draws its labels' glyphs for the first time: shown apart. By then the
    // console has written text already (the sign-in screen, the tiles), which loaded the font at the
    // sizes the chart uses.
    {
        QPainter p(&image);
        for (const QFont &font : {AppTextStyles::font(12, 400), AppTextStyles::font(14, 700)}) {
            p.setFont(font);
            p.drawText(QPointF(10, 20), QStringLiteral("经营指标 近一周"));
        }
    }
    chart.hide();
    const Figures first = measure(1, [&] { chart.render(&image); }, image, false);
    const Figures firstHover = measure(1, [&] {
        chart.touchAt(chart.toPixel(data[0][0].points[100]).x());
        chart.render(&image);
        chart.clearTouch();
    }, image, false);

    // New data: nothing kept (the chart is hidden meanwhile, so the data is taken without animating).
    int turn = 0;
    const Figures fresh = measure(frames, [&] {
        chart.setSeries(data[++turn % 2]);
        chart.render(&image);
    }, image);

    // Animating: shown again, new data starts the (long) animation.
    chart.show();
    chart.setSeries(data[(turn + 1) % 2]);
    const Figures animating = measure(frames, [&] { chart.render(&image); }, image);
    if (!chart.isAnimating())
        std::printf("warning: the animation ended before the frames did\n");

    // Hovering from day to day: the move handled, then the frame. (Other data, taken while hidden,
    // ends the animation.)
    chart.hide();
    chart.setSeries(data[turn % 2]);
    chart.show();
    chart.render(&image); // the kept pictures made once
    int day = 0;
    const Figures hover = measure(frames, [&] {
        const QPointF at = chart.toPixel(data[turn % 2][0].points[(day++ * 7) % kDays]);
        QMouseEvent move(QEvent::MouseMove, at, chart.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&chart, &move);
        chart.render(&image);
    }, image);
    if (chart.touched().size() != DashController::kTiles)
        std::printf("warning: the hover touched %d lines\n", int(chart.touched().size()));
    int moved = 0;
    const Figures response = measure(frames, [&] {
        const QPointF at = chart.toPixel(data[turn % 2][0].points[(moved++ * 11) % kDays]);
        QMouseEvent move(QEvent::MouseMove, at, chart.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&chart, &move);
    }, image);

    std::printf("%d days x %d lines, %dx%d, %d frames each (ms)\n", kDays, int(data[0].size()), size.width(),
                size.height(), frames);
    std::printf("%-34s %8s %8s %8s %8s %9s\n", "", "median", "p99", "worst", "vs bare", "wall med");
    print("bare QPainterPath polylines", bare, bare.median);
    print("chart, first frame", first, bare.median);
    print("chart, first hover frame", firstHover, bare.median);
    print("chart frame, new data", fresh, bare.median);
    print("chart frame, animating", animating, bare.median);
    print("chart frame, hover (move + paint)", hover, bare.median);
    print("hover response (move only)", response, bare.median);
    return 0;
}
