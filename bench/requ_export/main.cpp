// bench_requ_export [--total N] [--runs R] [--keep DIR]
//
// The export of N applications (100,000) × 22 columns, each side in a child process of its own
// and timed from its input in memory to the finished file:
//  - libxlsxwriter alone: the same 22 cells per row, worked out beforehand, written in constant-
//    memory mode;
//  - the console: RequExport::write on the GetRequsResp as the backend answers it (each Due and
//    Addr decoded, the cells made, the workbook written to a temporary file and moved into place),
//    as the first export in a new process, as the console's first one (its call transport and
//    HTTP client loaded, as after its first screen) and as a later one (after 300 rows).
// Time (wall and processor), and the peak resident memory the writing added to what the input
// already took (VmHWM after clear_refs, less VmRSS before). Medians of R runs, and the ratios of
// the console to the library. --parts prints what each part of a row costs instead, and what the
// first export adds once (its modules and its helper thread).
#include "api/call_transport.h"
#include "bench_figures.h"
#include "models/hd_due_model.h"
#include "models/requ_export.h"
#include "models/requ_records.h"
#include "requ_sample.h"
#include "services/net_access.h"
#include "services/services.h"
#include "utils/xlsx_writer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <xlsxwriter.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>

namespace {

struct Measure {
    double ms = 0;
    double cpuMs = 0; // user and system time of every thread
    double addedMb = 0;
};

double cpuMs()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

long statusKb(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(std::strlen(field))).trimmed().split(' ').first().toLong();
    return -1;
}

// Runs work after setup in a child process; the time and the memory work added.
Measure inChild(const std::function<void()> &setup, const std::function<void()> &work)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        setup();
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly))
            clear.write("5"); // the peak starts again from here
        clear.close();
        const long before = statusKb("VmRSS:");
        const double cpuBefore = cpuMs();
        QElapsedTimer t;
        t.start();
        work();
        Measure m;
        m.ms = double(t.nsecsElapsed()) / 1e6;
        m.cpuMs = cpuMs() - cpuBefore;
        m.addedMb = double(statusKb("VmHWM:") - before) / 1024.0;
        (void)!write(fds[1], &m, sizeof m);
        _exit(0);
    }
    close(fds[1]);
    Measure m;
    (void)!read(fds[0], &m, sizeof m);
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    return m;
}

using bench_figures::argValue;
using bench_figures::median;

} // namespace

// Microseconds per application of each part of a row, over n applications.
void parts(int n)
{
    Services services;
    std::vector<qcart::RequInfo> requs;
    for (int i = 0; i < n; ++i)
        requs.push_back(requ_sample::application(i));
    const RequExportTexts texts = RequExportTexts::current();
    RequRecords records;
    RequRecords strict;
    strict.useStrictOnly();
    const auto perRow = [n](const std::function<void()> &work) {
        QElapsedTimer t;
        t.start();
        work();
        return double(t.nsecsElapsed()) / 1e3 / n;
    };
    std::printf("per application, microseconds\n");
    std::printf("  Due as HdDueModel      %8.2f\n", perRow([&] {
                    for (const auto &r : requs)
                        (void)HdDueModel::decode(r.due());
                }));
    std::printf("  Due parsed only        %8.2f\n", perRow([&] {
                    for (const auto &r : requs)
                        (void)json_decode::parse(r.due());
                }));
    std::printf("  Due beneficiary, fast  %8.2f", perRow([&] {
                    for (const auto &r : requs)
                        (void)records.due(r.due());
                }));
    std::printf(records.fast() ? " (%d of %d read by the module)\n" : " (no record reader module)\n",
                records.fastReads(), n);
    std::printf("  delivery text, strict  %8.2f\n", perRow([&] {
                    std::string out;
                    for (const auto &r : requs) {
                        out.clear();
                        (void)RequExport::appendDelivery(out, r.exp(), r.addr(), texts, strict);
                    }
                }));
    std::printf("  delivery text, fast    %8.2f\n", perRow([&] {
                    std::string out;
                    for (const auto &r : requs) {
                        out.clear();
                        (void)RequExport::appendDelivery(out, r.exp(), r.addr(), texts, records);
                    }
                }));
    std::printf("  created time text      %8.2f\n", perRow([&] {
                    std::string out;
                    for (const auto &r : requs) {
                        out.clear();
                        RequExport::appendCreated(out, r.createat());
                    }
                }));
    std::printf("  age                    %8.2f\n", perRow([&] {
                    for (const auto &r : requs)
                        (void)RequExport::age(r.createat(), texts.today);
                }));
}

// What the first export in a process adds to its memory once, whatever its size, in child
// processes: the two modules it loads and its helper thread, against measuring nothing.
void firstUse(const QString &dir)
{
    const auto helper = [] {
        QThreadPool pool;
        pool.setMaxThreadCount(1);
        QtConcurrent::run(&pool, [] { return 0; }).waitForFinished();
    };
    const auto added = [](const std::function<void()> &work) { return inChild([] {}, work).addedMb; };
    std::printf("added once by the first export, MB\n");
    std::printf("  measuring nothing      %8.2f\n", added([] {}));
    std::printf("  record reader module   %8.2f\n", added([] { RequRecords records; }));
    std::printf("  spreadsheet module     %8.2f\n",
                added([&] { XlsxWriter sheet(dir + QStringLiteral("/module.xlsx"), QStringLiteral("s")); }));
    std::printf("  helper thread          %8.2f\n", added(helper));
    std::printf("  all three              %8.2f\n", added([&] {
                    RequRecords records;
                    XlsxWriter sheet(dir + QStringLiteral("/module.xlsx"), QStringLiteral("s"));
                    helper();
                }));
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.contains(QStringLiteral("--parts"))) {
        QTemporaryDir scratch;
        firstUse(scratch.path()); // first, while this process has loaded no module
        parts(argValue(args, QStringLiteral("--total"), 20000));
        return 0;
    }
    const int total = argValue(args, QStringLiteral("--total"), 100000);
    const int runs = argValue(args, QStringLiteral("--runs"), 3);
    QTemporaryDir scratch;
    const qsizetype keep = args.indexOf(QStringLiteral("--keep"));
    const QString dir = keep >= 0 && keep + 1 < args.size() ? args.at(keep + 1) : scratch.path();
    QDir().mkpath(dir);
    const QDate today = QDate::currentDate();
    const char *sheet = "(2024-04-01)-(2024-06-30)";

    std::vector<double> libMs, libCpu, libMb, ourMs, ourCpu, ourMb, consoleMs, consoleCpu, consoleMb, laterMs,
        laterCpu, laterMb;
    for (int run = 0; run < runs; ++run) {
        std::vector<requ_sample::Row> rows;
        const Measure lib = inChild(
            [&] {
                rows.reserve(size_t(total));
                for (int n = 0; n < total; ++n)
                    rows.push_back(requ_sample::row(n, today.year()));
            },
            [&] {
                const QByteArray path = QFile::encodeName(dir + QStringLiteral("/library.xlsx"));
                lxw_workbook_options options{};
                options.constant_memory = LXW_TRUE;
                options.use_zip64 = LXW_TRUE;
                lxw_workbook *book = workbook_new_opt(path.constData(), &options);
                lxw_worksheet *ws = workbook_add_worksheet(book, sheet);
                const RequExportTexts texts = RequExportTexts::current();
                for (int c = 0; c < texts.headers.size(); ++c)
                    worksheet_write_string(ws, 0, lxw_col_t(c), texts.headers.at(c).constData(), nullptr);
                for (int n = 0; n < total; ++n) {
                    const requ_sample::Row &r = rows[size_t(n)];
                    for (int c = 0; c < 22; ++c) {
                        if (c == 14)
                            worksheet_write_number(ws, lxw_row_t(n + 1), lxw_col_t(c), r.age, nullptr);
                        else if (c == 18)
                            worksheet_write_number(ws, lxw_row_t(n + 1), lxw_col_t(c), r.quantity, nullptr);
                        else if (!r.texts[size_t(c)].empty())
                            worksheet_write_string(ws, lxw_row_t(n + 1), lxw_col_t(c), r.texts[size_t(c)].c_str(),
                                                   nullptr);
                    }
                }
                workbook_close(book);
            });

        RequExportJob job;
        const auto setUp = [&] {
            static Services services; // the texts are looked up through the services
            for (int n = 0; n < total; ++n)
                *job.requs.Add() = requ_sample::application(n);
            job.target = dir + QStringLiteral("/console.xlsx");
            job.sheetName = QString::fromUtf8(sheet);
            job.texts = RequExportTexts::current();
        };
        const auto exportAll = [&] {
            const RequExportResult result = RequExport::write(job, {}, nullptr);
            if (!result.ok() || result.rows != total) {
                std::fprintf(stderr, "export failed: %s\n", qPrintable(result.error));
                _exit(1);
            }
        };
        const Measure ours = inChild(setUp, exportAll);
        // The console's first export: by then its first screen has loaded the call transport (the
        // export's own request goes through it) and the HTTP client.
        const Measure console = inChild(
            [&] {
                setUp();
                QString error;
                if (!CallTransport::load(&error) || !NetAccess::loadNow(&error)) {
                    std::fprintf(stderr, "%s\n", qPrintable(error));
                    _exit(1);
                }
            },
            exportAll);
        // A later export in the same process: the modules are loaded and the helper has run.
        const Measure later = inChild(
            [&] {
                setUp();
                RequExportJob first;
                for (int n = 0; n < 300; ++n)
                    *first.requs.Add() = job.requs.Get(n);
                first.target = dir + QStringLiteral("/first.xlsx");
                first.sheetName = job.sheetName;
                first.texts = job.texts;
                (void)RequExport::write(first, {}, nullptr);
            },
            exportAll);
        libMs.push_back(lib.ms);
        libCpu.push_back(lib.cpuMs);
        libMb.push_back(lib.addedMb);
        ourMs.push_back(ours.ms);
        ourCpu.push_back(ours.cpuMs);
        ourMb.push_back(ours.addedMb);
        consoleMs.push_back(console.ms);
        consoleCpu.push_back(console.cpuMs);
        consoleMb.push_back(console.addedMb);
        laterMs.push_back(later.ms);
        laterCpu.push_back(later.cpuMs);
        laterMb.push_back(later.addedMb);
    }

    const qint64 libSize = QFile(dir + QStringLiteral("/library.xlsx")).size();
    const qint64 ourSize = QFile(dir + QStringLiteral("/console.xlsx")).size();
    std::printf("%d applications x 22 columns, constant memory, medians of %d runs\n\n", total, runs);
    std::printf("%-40s %10s %10s %12s %10s\n", "", "time ms", "cpu ms", "added MB", "file MB");
    std::printf("%-40s %10.0f %10.0f %12.1f %10.1f\n", "libxlsxwriter alone, cells ready", median(libMs),
                median(libCpu), median(libMb), double(libSize) / 1e6);
    std::printf("%-40s %10.0f %10.0f %12.1f %10.1f\n", "console export, first in a new process", median(ourMs),
                median(ourCpu), median(ourMb), double(ourSize) / 1e6);
    std::printf("%-40s %9.2fx %9.2fx %11.2fx\n", "ratio", median(ourMs) / median(libMs),
                median(ourCpu) / median(libCpu), median(ourMb) / median(libMb));
    std::printf("%-40s %10.0f %10.0f %12.1f\n", "the same, transport and HTTP loaded", median(consoleMs),
                median(consoleCpu), median(consoleMb));
    std::printf("%-40s %9.2fx %9.2fx %11.2fx\n", "ratio", median(consoleMs) / median(libMs),
                median(consoleCpu) / median(libCpu), median(consoleMb) / median(libMb));
    std::printf("%-40s %10.0f %10.0f %12.1f\n", "console export, a later one", median(laterMs), median(laterCpu),
                median(laterMb));
    std::printf("%-40s %9.2fx %9.2fx %11.2fx\n", "ratio", median(laterMs) / median(libMs),
                median(laterCpu) / median(libCpu), median(laterMb) / median(libMb));
    return 0;
}
