// Starts qel-console and the bare window program in turn, each several times, and reports the
// median time from process start to the first window shown and the resident memory then.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// One start of one program: ms runs from QProcess::start until the child's "shown" line is read,
// rssKb is the resident size the child printed on that line, and closeMs runs from that line to
// the child's exit.
struct Sample {
    double ms = 0;
    double closeMs = 0; // from the window closing to the process ended
    long rssKb = 0;
};

// Reads the child's stdout until a line starting "shown" arrives. It returns false and kills the
// child when 30 s pass with no output, or when output ends without such a line.
bool runOnce(const QString &program, const QStringList &args, const QProcessEnvironment &env, Sample *out)
{
    QProcess p;
    p.setProcessEnvironment(env);
    // Separate channels keep the child's stderr out of the lines read, so only stdout can supply
    // the "shown" line.
    p.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer clock;
    clock.start();
    p.start(program, args);
    while (p.waitForReadyRead(30000)) {
        const QByteArray line = p.readLine();
        if (line.startsWith("shown")) {
            // The time is taken before the line is parsed, so parsing is not counted in the start
            // time.
            out->ms = clock.nsecsElapsed() / 1e6;
            // For "shown rss_kb=51234" the text after '=' is "51234", giving 51234. A value that
            // is not a number reads as 0.
            out->rssKb = line.mid(line.indexOf('=') + 1).trimmed().toLong();
            const qint64 shownNs = clock.nsecsElapsed();
            // The child quits by itself after it reports. If it is still running after 10 s,
            // closeMs comes out near 10000.
            p.waitForFinished(10000);
            out->closeMs = (clock.nsecsElapsed() - shownNs) / 1e6;
            return true;
        }
    }
    // A child that never reported is killed and reaped, so no run leaves a process behind.
    p.kill();
    p.waitForFinished();
    return false;
}

// Taken by value, so sorting leaves the caller's vector alone. An even count takes the upper
// middle: {1,2,3,4} gives index 2, which is 3. Empty gives 0.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The first argument sets the run count, at least 1: "0" or "abc" gives atoi 0, so 1 run. The
    // default is 10.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    // Token, prefs and the ini live in this directory for the whole benchmark, away from the
    // user's own files.
    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen default lets the benchmark run without a display, while a platform the caller
    // already set is kept.
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QEL_STARTUP_PROBE"), QStringLiteral("1"));
    env.insert(QStringLiteral("QEL_TOKEN_STORE"), QStringLiteral("file"));
    env.insert(QStringLiteral("QEL_TOKEN_FILE"), dir.filePath(QStringLiteral("token")));
    env.insert(QStringLiteral("QEL_PREFS_FILE"), dir.filePath(QStringLiteral("prefs.ini")));

    // A backend address that never answers: closing must not wait for the network.
    QFile ini(dir.filePath(QStringLiteral("console.ini")));
    // write returns -1 on failure. A failed open or a failed write ends the benchmark with 1.
    if (!ini.open(QIODevice::WriteOnly) || ini.write("[backend]\nhost=10.255.255.1\nport=50443\n") < 0) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(ini.fileName()));
        return 1;
    }
    ini.close();
    const QStringList consoleArgs{QStringLiteral("--config"), ini.fileName()};
    std::vector<double> consoleMs, bareMs, consoleRss, bareRss, cjkMs, cjkRss, consoleClose, cjkClose;
    // Each iteration runs console, bare, then bare with --cjk, so the three sets of samples are
    // interleaved in time.
    for (int i = 0; i < runs; ++i) {
        Sample s;
        // Any program that never shows its window ends the whole benchmark with 1, rather than
        // dropping that sample.
        if (!runOnce(QStringLiteral(QEL_CONSOLE_PATH), consoleArgs, env, &s)) {
            std::fprintf(stderr, "qel-console did not show its sign-in window\n");
            return 1;
        }
        consoleMs.push_back(s.ms);
        consoleClose.push_back(s.closeMs);
        consoleRss.push_back(double(s.rssKb));
        // s is reused. A successful runOnce overwrites all three of its fields.
        if (!runOnce(QStringLiteral(QEL_BARE_PATH), {}, env, &s)) {
            std::fprintf(stderr, "the bare window program did not show its window\n");
            return 1;
        }
        bareMs.push_back(s.ms);
        bareRss.push_back(double(s.rssKb));
        if (!runOnce(QStringLiteral(QEL_BARE_PATH), {QStringLiteral("--cjk")}, env, &s)) {
            std::fprintf(stderr, "the bare window program did not show its window\n");
            return 1;
        }
        cjkMs.push_back(s.ms);
        cjkClose.push_back(s.closeMs);
        cjkRss.push_back(double(s.rssKb));
    }
    const double cm = median(consoleMs), bm = median(bareMs);
    const double cr = median(consoleRss), br = median(bareRss);
    std::printf("runs: %d (platform %s)\n", runs, qPrintable(env.value(QStringLiteral("QT_QPA_PLATFORM"))));
    std::printf("%-22s %12s %14s %10s\n", "", "start ms", "resident MB", "close ms");
    // Resident kB becomes MB by dividing by 1024: 204800 kB prints as 200.0.
    std::printf("%-22s %12.1f %14.1f %10.1f\n", "qel-console sign-in", cm, cr / 1024.0, median(consoleClose));
    std::printf("%-22s %12.1f %14.1f\n", "bare Qt window", bm, br / 1024.0);
    std::printf("%-22s %12.1f %14.1f %10.1f\n", "bare + Chinese label", median(cjkMs), median(cjkRss) / 1024.0,
                median(cjkClose));
    // Ratios are console over bare, 0 when the bare median is 0: 300 ms over 120 ms prints 2.50.
    std::printf("%-22s %12.2f %14.2f\n", "console / bare", bm > 0 ? cm / bm : 0, br > 0 ? cr / br : 0);
    return 0;
}
