// bench_requ_list [--total N] [--runs R]
//
// 1. Pages: N applications (10,000) arrive as pages of 100, each page the bytes of one
//    GetRequsResp. For each page, the console's work: decode it (as a call's answer is decoded),
//    sort it into the tabs (RequIndexController::addPage, which also redraws the tab counts and
//    has the list page's model and table take the new rows), and the table's layout; against
//    decoding the same bytes with protobuf alone. Painting is measured apart: a window is painted
//    at most once a frame, however many pages arrive.
// 2. Tabs: with all N loaded, switch through the eight tabs several times: the tap, the model and
//    table taking the tab's rows, and the page painted once. The median and the slowest switch.
//
// The page runs offscreen over a fake backend that answers its first request "no applications".
// Medians of R runs.
#include "bench_figures.h"
#include "controllers/refresh_controller.h"
#include "pages/requ/requ_index_page.h"
#include "pages/requ/requ_list_model.h"
#include "requ_sample.h"
#include "support/test_env.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <time.h>

namespace {

using bench_figures::argValue;
using bench_figures::median;

// Milliseconds taken by work.
double timed(const std::function<void()> &work)
{
    QElapsedTimer t;
    t.start();
    work();
    return double(t.nsecsElapsed()) / 1e6;
}

// Milliseconds of this thread's processor time taken by work (what the machine's load does not
// stretch as much as the wall time).
double cpuTimed(const std::function<void()> &work)
{
    timespec from{}, to{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &from);
    work();
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &to);
    return double(to.tv_sec - from.tv_sec) * 1e3 + double(to.tv_nsec - from.tv_nsec) / 1e6;
}

// A list page shown offscreen, done with its own first load.
struct ListScreen {
    FakeBackend backend;
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<RequIndexPage> page;

    ListScreen()
    {
        qcart::GetRequsResp none;
        none.set_code(5);
        backend.reply("/qcart.Requ/GetRequByShop", none);
        env = std::make_unique<TestEnv>(&backend);
        page = std::make_unique<RequIndexPage>();
        page->resize(1600, 900);
        page->show();
        while (backend.requests("/qcart.Requ/GetRequByShop").empty() ||
               page->indexController()->refreshCtrl()->header() != RefreshController::Header::idle)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::processEvents();
    }

    // The table lays out what it was given (what its layout timer would do next).
    void layout()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        page->table()->doItemsLayout();
    }

    // The page drawn as a frame would draw it (into an image: the offscreen platform's own copy
    // to its screen is left out).
    void paint()
    {
        frame.fill(Qt::transparent);
        page->render(&frame);
    }
    QImage frame{QSize(1600, 900), QImage::Format_ARGB32_Premultiplied};
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int total = argValue(args, QStringLiteral("--total"), 10000);
    const int runs = argValue(args, QStringLiteral("--runs"), 5);
    const std::vector<std::string> pages = requ_sample::pages(total, 100);
    std::size_t bytes = 0;
    for (const auto &p : pages)
        bytes += p.size();
    std::printf("%d applications in %zu pages of 100, %.1f MB of answers\n", total, pages.size(), double(bytes) / 1e6);

    std::vector<double> decodeOnly, decodeKept, console, frames, frameCpu, switches, taps;
    for (int run = 0; run < runs; ++run) {
        decodeOnly.push_back(timed([&] {
            for (const auto &p : pages) {
                qcart::GetRequsResp resp;
                resp.ParseFromString(p);
            }
        }));

        decodeKept.push_back(timed([&] {
            std::vector<qcart::GetRequsResp> kept(pages.size());
            for (std::size_t i = 0; i < pages.size(); ++i)
                kept[i].ParseFromString(pages[i]);
        }));

        ListScreen screen;
        RequIndexController *c = screen.page->indexController();
        c->onTabTap(RequCodes::kAllTab); // the tab that takes every page
        console.push_back(timed([&] {
            for (const auto &p : pages) {
                qcart::GetRequsResp resp;
                resp.ParseFromString(p);
                c->addPage(*resp.mutable_data());
                screen.layout();
            }
        }));
        if (c->lists[RequCodes::kAllTab].size() != total || screen.page->model()->rowCount() != total) {
            std::fprintf(stderr, "expected %d applications in the table, it shows %d\n", total,
                         screen.page->model()->rowCount());
            return 1;
        }
        for (int k = 0; k < 5; ++k) {
            frames.push_back(timed([&] { screen.paint(); }));
            frameCpu.push_back(cpuTimed([&] { screen.paint(); }));
        }
        for (int round = 0; round < 3; ++round)
            for (int tab : {0, 1, 2, 3, 4, 5, 6, 7}) {
                double switched = 0;
                switches.push_back(timed([&] {
                    switched = timed([&] {
                        c->onTabTap(tab);
                        screen.layout();
                    });
                    screen.paint();
                }));
                taps.push_back(switched);
                if (screen.page->model()->rowCount() != int(c->lists.at(size_t(tab)).size()))
                    return 2;
            }
    }

    const double base = median(decodeOnly), ours = median(console);
    const double n = double(pages.size());
    std::printf("\n%-48s %10s %10s\n", "pages of 100", "total ms", "per page");
    std::printf("%-48s %10.1f %10.3f\n", "protobuf decode alone", base, base / n);
    std::printf("%-48s %10.1f %10.3f\n", "protobuf decode, every page kept", median(decodeKept),
                median(decodeKept) / n);
    std::printf("%-48s %10.1f %10.3f\n", "console: decode, sort into tabs, model, table", ours, ours / n);
    std::printf("%-48s %10.2fx\n", "ratio", ours / base);
    std::printf("%-48s %10.2f\n", "one frame of the list page painted, ms", median(frames));
    std::printf("%-48s %10.2f\n", "  the same, processor ms", median(frameCpu));
    std::printf("\n%-48s %10s %10s\n", "tab switch with all loaded", "median ms", "max ms");
    std::printf("%-48s %10.2f %10.2f\n", "tap, model and table laid out", median(taps),
                *std::max_element(taps.begin(), taps.end()));
    std::printf("%-48s %10.2f %10.2f\n", "the same and the page painted once", median(switches),
                *std::max_element(switches.begin(), switches.end()));
    return 0;
}
