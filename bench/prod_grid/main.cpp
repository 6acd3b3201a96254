// bench_prod_grid [--projects N] [--step PIXELS] [--width W] [--height H]
//
// Builds the project grid (ProdGridView: model, card delegate, covers decoded off the GUI thread at
// the card's size) over N projects whose covers a local HTTP server hands out, and the same grid
// made the plain way: one widget per project holding QLabels, with every cover decoded beforehand.
// For each it reports the time from making the grid to its first paint, then scrolls to the end
// STEP pixels a frame (a frame every 16 ms, the events in between processed) and reports the time
// to repaint the whole view each frame: median, 95th percentile and worst, and how many frames
// took 16 ms or more. Offscreen (raster) unless QT_QPA_PLATFORM says otherwise.
#include "pages/goods/prod_grid_model.h"
#include "pages/goods/prod_grid_view.h"
#include "pages/goods/prod_item_pic_widget.h"
#include "services/app_settings.h"
#include "services/net_access.h"
#include "services/services.h"
#include "ui/app_theme.h"
#include "utils/image_load.h"

#include "qshop.pb.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <vector>

namespace {

// A 440 x 440 JPEG cover with a colour and a number of its own.
QByteArray makeCover(int id)
{
    // The fill colour comes from the id. For id 10 that is hue 370 % 360 = 10, saturation 130 and
    // value 210. Hue stays below 360, saturation in 120..219 and value in 200..249, so every id
    // gives a valid colour.
    QImage img(440, 440, QImage::Format_RGB32);
    img.fill(QColor::fromHsv((id * 37) % 360, 120 + id % 100, 200 + id % 50));
    QPainter p(&img);
    p.setPen(Qt::white);
    QFont f;
    f.setPixelSize(120);
    p.setFont(f);
    p.drawText(img.rect(), Qt::AlignCenter, QString::number(id));
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The image is encoded as quality-90 JPEG into memory; these bytes are exactly what the server
    // sends back.
    img.save(&buffer, "JPEG", 90);
    return bytes;
}

// HTTP/1.1 GET /qelgoods/<id>.jpg with keep-alive, on its own thread.
class CoverServer final : public QObject {
public:
    // The hash is only pointed to, not owned, so it must outlive the server object.
    explicit CoverServer(const QHash<QString, QByteArray> *covers) : m_covers(covers) {}
    quint16 listen()
    {
        // The listening socket is created here rather than in the constructor. That way it lives
        // on whichever thread calls listen(), which main arranges to be the server thread;
        // parenting it to this deletes it along with the server.
        m_server = new QTcpServer(this);
        // Port 0 lets the system pick a free port, and serverPort() then reports the one chosen.
        m_server->listen(QHostAddress::LocalHost, 0);
        connect(m_server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal can stand for several pending sockets, so all of them are
            // drained. Each socket's readyRead is routed to serve().
            while (QTcpSocket *s = m_server->nextPendingConnection())
                connect(s, &QTcpSocket::readyRead, this, [this, s] { serve(s); });
        });
        return m_server->serverPort();
    }

private:
    void serve(QTcpSocket *s)
    {
        // Each socket gets its own buffer, created empty on first use by operator[]. This lets a
        // request split across reads be completed by a later readyRead.
        QByteArray &buffer = m_buffers[s];
        buffer += s->readAll();
        // One read can hold several keep-alive requests, so every complete header block is
        // answered in turn. Bytes after the last blank line stay in the buffer.
        for (int end; (end = buffer.indexOf("\r\n\r\n")) >= 0;) {
            const QByteArray head = buffer.left(end);
            buffer.remove(0, end + 4);
            // The request line "GET /qelgoods/7.jpg HTTP/1.1" splits on spaces into three words,
            // and the second word is the key looked up in the covers hash.
            const QList<QByteArray> words = head.left(head.indexOf("\r\n")).split(' ');
            const QString path = words.size() > 1 ? QString::fromLatin1(words[1]) : QString();
            const auto found = m_covers->constFind(path);
            // An unknown path is answered with 404 and the body "missing", still labelled as a
            // JPEG.
            const QByteArray body = found == m_covers->cend() ? QByteArray("missing") : *found;
            const QByteArray status = found == m_covers->cend() ? "404 Not Found" : "200 OK";
            // Content-Length marks where the body ends, so the client can reuse the connection for
            // its next cover.
            s->write("HTTP/1.1 " + status + "\r\nContent-Type: image/jpeg\r\nContent-Length: " +
                     QByteArray::number(body.size()) + "\r\n\r\n" + body);
        }
    }

    const QHash<QString, QByteArray> *m_covers;
    QTcpServer *m_server = nullptr;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};

struct Figures {
    // The value -1 means the covers were never waited for; report() then leaves out the "covers in
    // view" figure.
    double firstPaintMs = 0;
    double coversShownMs = -1;
    std::vector<double> frames;    // wall time
    std::vector<double> cpuFrames; // the interface thread's own time
    long rssMb = 0;
};

// Time the calling thread has run, in milliseconds.
double threadCpuMs()
{
    // Thread CPU time leaves out work done on other threads, such as cover decoding or serving,
    // and time spent waiting for events.
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

long residentMb()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    // The second field of statm is resident pages. Multiplying by 4096 takes 4 KiB pages, so 51200
    // pages print as 200 MB, and the integer division truncates.
    return parts.size() > 1 ? parts[1].toLong() * 4096 / (1024 * 1024) : 0;
}

void pump(int ms)
{
    QElapsedTimer t;
    t.start();
    // Events are processed in slices of at most 5 ms until ms have passed. Because this is a
    // do-while, even pump(0) makes one pass.
    do
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    while (t.elapsed() < ms);
}

// Scrolls area to the end, step pixels a frame, timing a repaint of the whole view each frame.
void scrollToEnd(QAbstractScrollArea *area, int step, Figures &out)
{
    QScrollBar *bar = area->verticalScrollBar();
    for (int value = 0;; value += step) {
        // The position is clamped to the bar's maximum. The loop still stops on the unclamped
        // value, so the bottom is painted exactly once: with a maximum of 1000 and step 60, the
        // values 0..960 give 17 frames, and 1020, clamped to 1000, gives the 18th.
        bar->setValue(std::min(value, bar->maximum()));
        QElapsedTimer frame;
        frame.start();
        const double cpu = threadCpuMs();
        // repaint() paints synchronously, so both timers cover exactly one full paint of the
        // viewport.
        area->viewport()->repaint();
        out.cpuFrames.push_back(threadCpuMs() - cpu);
        out.frames.push_back(frame.nsecsElapsed() / 1e6);
        // Between frames, queued work such as arriving covers is let in, which imitates one frame
        // every 16 ms.
        pump(16);
        if (value >= bar->maximum())
            break;
    }
}

QString coverPath(qint64 id)
{
    // The same string is the key in the covers hash and the path the server matches, for example
    // "/qelgoods/7.jpg" for id 7.
    return QStringLiteral("/qelgoods/%1.jpg").arg(id);
}

Figures runGrid(const QList<qshop::GoodsItem> &items, QSize size, int step)
{
    Figures out;
    QWidget window;
    window.resize(size);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    QElapsedTimer clock;
    // The clock starts before the view is built, so firstPaintMs covers construction, sync, show,
    // one event pass and one forced paint.
    clock.start();
    auto *grid = new ProdGridView(&items);
    layout->addWidget(grid);
    grid->sync(1);
    window.show();
    QCoreApplication::processEvents();
    grid->viewport()->repaint();
    out.firstPaintMs = clock.nsecsElapsed() / 1e6;
    // Until the covers in view are shown.
    const auto allShown = [&] {
        // Only cards whose rectangle meets the viewport are checked. With no card in view the
        // answer is true at once.
        const QRect view = grid->viewport()->rect();
        for (int row = 0; row < grid->gridModel()->rowCount(); ++row) {
            const QModelIndex i = grid->gridModel()->index(row);
            if (!view.intersects(grid->visualRect(i)))
                continue;
            if (grid->cards()->cover(i).isNull())
                return false;
        }
        return true;
    };
    // Waiting stops after 30 s on the same clock, so coversShownMs includes the first-paint time
    // and is at most about 30000 ms plus one pump.
    while (clock.elapsed() < 30000 && !allShown())
        pump(5);
    out.coversShownMs = clock.nsecsElapsed() / 1e6;
    scrollToEnd(grid, step, out);
    // Memory is sampled after the whole scroll, so it includes whatever the view kept while
    // scrolling.
    out.rssMb = residentMb();
    return out;
}

Figures runLabels(const QList<qshop::GoodsItem> &items, const QHash<QString, QByteArray> &covers, QSize size, int step,
                  double *decodeMs)
{
    Figures out;
    // The pictures decoded at the card's size beforehand (the plain way decodes them all).
    const int cardWidth = ProdItemPicWidget::cardWidthFor(size.width() - 40);
    QElapsedTimer decode;
    decode.start();
    std::vector<QPixmap> pictures;
    pictures.reserve(size_t(items.size()));
    for (const auto &g : items)
        pictures.push_back(QPixmap::fromImage(QImage::fromData(covers.value(coverPath(g.id())))
                                                  .scaled(cardWidth, cardWidth, Qt::IgnoreAspectRatio,
                                                          Qt::SmoothTransformation)));
    *decodeMs = decode.nsecsElapsed() / 1e6;

    QWidget window;
    window.resize(size);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    QElapsedTimer clock;
    // The clock starts after decoding, so this grid's first paint excludes the decode time, which
    // main prints on its own line.
    clock.start();
    auto *area = new QScrollArea;
    // A resizable widget makes the content take the scroll area's width, with height following the
    // grid's rows.
    area->setWidgetResizable(true);
    auto *content = new QWidget;
    auto *gridLayout = new QGridLayout(content);
    gridLayout->setHorizontalSpacing(ProdItemPicWidget::kColumnGap);
    gridLayout->setVerticalSpacing(ProdItemPicWidget::kRowGap);
    const int columns = ProdItemPicWidget::columnsFor(size.width() - 40);
    for (int i = 0; i < items.size(); ++i) {
        const auto &g = items.at(i);
        auto *card = new QWidget;
        // The card height is derived from its width through kWidthToHeight, the same ratio used
        // for ProdItemPicWidget cards.
        card->setFixedSize(cardWidth, int(cardWidth / ProdItemPicWidget::kWidthToHeight));
        card->setAutoFillBackground(true);
        auto *column = new QVBoxLayout(card);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(2);
        auto *picture = new QLabel;
        picture->setPixmap(pictures[size_t(i)]);
        column->addWidget(picture);
        column->addWidget(new QLabel(QString::fromStdString(g.alias())));
        column->addWidget(new QLabel(ProdGridModel::tagsText(QString::fromStdString(g.tags()))));
        column->addWidget(new QLabel(QStringLiteral("销量: %1 / 库存: %2").arg(g.sale()).arg(g.stock())));
        // Cards are placed row by row. With 5 columns, item 12 goes to row 2, column 2.
        gridLayout->addWidget(card, i / columns, i % columns);
    }
    area->setWidget(content);
    layout->addWidget(area);
    window.show();
    QCoreApplication::processEvents();
    area->viewport()->repaint();
    out.firstPaintMs = clock.nsecsElapsed() / 1e6;
    // There is no wait for covers, since every pixmap is already set; coversShownMs therefore
    // stays at -1.
    scrollToEnd(area, step, out);
    out.rssMb = residentMb();
    return out;
}

// The vector is taken by value, so sorting leaves the caller's frame order alone. The index is
// rounded to the nearest rank: with 100 frames, p = 0.95 gives 94.55, which truncates to index 94,
// and p = 1.0 gives the worst frame.
double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

void report(const char *name, const Figures &f)
{
    // A frame counts as slow at 16 ms or more, the same interval that pump waits between frames.
    const long slow = std::count_if(f.frames.begin(), f.frames.end(), [](double ms) { return ms >= 16.0; });
    std::printf("%-22s first paint %8.1f ms", name, f.firstPaintMs);
    if (f.coversShownMs >= 0)
        std::printf(", covers in view %8.1f ms", f.coversShownMs);
    std::printf("\n%-22s %zu frames, wall: median %.2f ms, p95 %.2f ms, worst %.2f ms, >=16 ms: %ld\n", "",
                f.frames.size(), percentile(f.frames, 0.5), percentile(f.frames, 0.95), percentile(f.frames, 1.0), slow);
    const long slowCpu = std::count_if(f.cpuFrames.begin(), f.cpuFrames.end(), [](double ms) { return ms >= 16.0; });
    std::printf("%-22s interface thread: median %.2f ms, p95 %.2f ms, worst %.2f ms, >=16 ms: %ld; resident %ld MB\n",
                "", percentile(f.cpuFrames, 0.5), percentile(f.cpuFrames, 0.95), percentile(f.cpuFrames, 1.0), slowCpu,
                f.rssMb);
}

} // namespace

int main(int argc, char *argv[])
{
    // The offscreen platform is forced only when none is chosen, which keeps a real display
    // usable.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int projects = 1000, step = 60;
    QSize size(1400, 860);
    const QStringList args = app.arguments();
    // Arguments are read as flag-value pairs. An unknown flag therefore also skips the token after
    // it, and a final flag with no value is ignored.
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--projects"))
            projects = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--step"))
            step = std::max(1, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--width"))
            size.setWidth(args[i + 1].toInt());
        else if (args[i] == QLatin1String("--height"))
            size.setHeight(args[i + 1].toInt());
    }

    Services services;
    QTemporaryDir dir;
    // A temporary directory for the cache gives each run an empty cache and removes it on exit.
    NetAccess::setCacheDirectory(dir.filePath(QStringLiteral("cache")));
    AppTheme::instance().apply(AppTheme::light());

    QHash<QString, QByteArray> covers;
    QList<qshop::GoodsItem> items;
    // Items are appended from id N down to 1, so the list starts with the highest id.
    for (int id = projects; id >= 1; --id) {
        covers.insert(coverPath(id), makeCover(id));
        qshop::GoodsItem g;
        g.set_id(id);
        g.set_tp(1 + id % 3);
        g.set_alias("项目 " + std::to_string(id) + " 慢病用药援助计划");
        g.set_tags("慢病,用药,援助");
        g.set_sale(id % 97);
        g.set_stock(1000 - id % 1000);
        // Every fourth id gets status 9, and other multiples of 5 get 0. For example, 20 gives 9,
        // 15 gives 0 and 7 gives 1.
        g.set_stat(id % 4 == 0 ? 9 : (id % 5 == 0 ? 0 : 1));
        items << g;
    }
    QThread serverThread;
    auto *server = new CoverServer(&covers);
    // The server runs on its own thread, so serving covers never blocks the interface thread being
    // measured. deleteLater on finished deletes the server on that thread once it stops.
    server->moveToThread(&serverThread);
    QObject::connect(&serverThread, &QThread::finished, server, &QObject::deleteLater);
    serverThread.start();
    quint16 port = 0;
    // The blocking queued call waits until listen() has run on the server thread, so port is set
    // before the URL is built.
    QMetaObject::invokeMethod(server, [&] { port = server->listen(); }, Qt::BlockingQueuedConnection);
    AppSettings settings;
    settings.publicUrl = QStringLiteral("http://127.0.0.1:%1").arg(port);
    // The settings are made current before either grid is built, so the grid sees this URL from
    // its first request.
    AppSettings::setCurrent(settings);

    std::printf("%d projects, view %dx%d, %d px a frame, platform %s\n", projects, size.width(), size.height(), step,
                qPrintable(QGuiApplication::platformName()));
    const Figures grid = runGrid(items, size, step);
    report("ProdGridView", grid);
    double decodeMs = 0;
    const Figures labels = runLabels(items, covers, size, step, &decodeMs);
    report("QLabel grid", labels);
    std::printf("%-22s (its %d covers decoded beforehand in %.1f ms, not counted above)\n", "", projects, decodeMs);

    // The thread is stopped and joined before main returns, so the server is gone before the
    // covers hash it points to is destroyed.
    serverThread.quit();
    serverThread.wait();
    return 0;
}
