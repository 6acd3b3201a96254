// Measures qel-devserver from a separate client process: unary calls per second and p50/p99
// latency for Login and for GetRequByShop pages of 100, with HasAcct (the cheapest call: signature
// check and one indexed lookup) as the baseline of transport and checks; then HasAcct and
// GetRequByShop again while other clients flood the server with wrong passwords. Last, the demo's
// applications are copied until there are `scale` times as many, and page 1 and a deep page of the
// merchant with the most applications are measured. "server ms" is the processor time the server
// used during a measurement divided by its calls (while flooding, the flood's included).
//
//   bench_devserver_calls [--server PATH] [--threads N] [--logins N] [--pages N] [--baseline N]
//                         [--flood N] [--scale N] [--deep PAGE]
#include "qcart.grpc.pb.h"
#include "quser.grpc.pb.h"

#include <grpcpp/grpcpp.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <mutex>
#include <sys/prctl.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    QString server;
    int threads = 4;
    int logins = 200;
    int pages = 2000;
    int baseline = 4000;
    int flood = 8;   // threads sending wrong passwords during the flood measurements
    int scale = 100; // the applications multiplied for the deep pages
    int deep = 30;   // the page measured beside page 1
};

struct Connection {
    std::shared_ptr<grpc::Channel> channel;
    std::string signingKey;
};

// The metadata the console sends: application code, time stamp, nonce and their signature.
void sign(grpc::ClientContext &context, const std::string &key, const std::string &uid, const std::string &token)
{
    const std::string appCode = "window";
    const std::string timestamp = std::to_string(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count());
    const std::string nonce = "123456";
    const QByteArray signature = QCryptographicHash::hash(QByteArray::fromStdString(key + timestamp + nonce + appCode),
                                                          QCryptographicHash::Sha256)
                                     .toHex();
    context.AddMetadata("gateway-appversion", "5.3");
    context.AddMetadata("gateway-appcode", appCode);
    context.AddMetadata("gateway-timestamp", timestamp);
    context.AddMetadata("gateway-nonce", nonce);
    context.AddMetadata("gateway-signature", signature.toStdString());
    context.AddMetadata("gateway-userid", uid);
    context.AddMetadata("gateway-token", token);
}

struct Result {
    std::string name;
    int calls = 0;
    int failed = 0;
    double seconds = 0;
    double serverCpuMs = 0; // the server's processor time per call
    std::vector<double> latenciesMs;
};

// Processor time a process has used so far (user and system), in seconds.
double cpuSeconds(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray stat = f.readAll();
    // Fields after the command name in parentheses: state is field 3, utime 14, stime 15.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return 0;
    return double(fields[11].toLongLong() + fields[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

// Runs `calls` calls spread over `threads` threads, each call timed on its own, and counts the
// server's processor time they took.
Result measure(qint64 server, const std::string &name, int calls, int threads, const std::function<bool()> &call)
{
    Result r;
    r.name = name;
    r.calls = calls;
    const double cpuBefore = cpuSeconds(server);
    std::atomic<int> next{0};
    std::atomic<int> failed{0};
    std::mutex mutex;
    const auto started = Clock::now();
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&] {
            std::vector<double> mine;
            while (next.fetch_add(1) < calls) {
                const auto t0 = Clock::now();
                if (!call())
                    ++failed;
                mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            }
            std::lock_guard lock(mutex);
            r.latenciesMs.insert(r.latenciesMs.end(), mine.begin(), mine.end());
        });
    for (auto &w : workers)
        w.join();
    r.seconds = std::chrono::duration<double>(Clock::now() - started).count();
    r.serverCpuMs = (cpuSeconds(server) - cpuBefore) * 1000.0 / calls;
    r.failed = failed;
    std::sort(r.latenciesMs.begin(), r.latenciesMs.end());
    return r;
}

double percentile(const std::vector<double> &sorted, double p)
{
    if (sorted.empty())
        return 0;
    const size_t i = std::min(sorted.size() - 1, size_t(p * double(sorted.size() - 1) + 0.5));
    return sorted[i];
}

void print(const Result &r, int threads)
{
    std::printf("%-28s %7d %8d %10.1f %9.2f %9.2f %11.2f %7d\n", r.name.c_str(), r.calls, threads, r.calls / r.seconds,
                percentile(r.latenciesMs, 0.50), percentile(r.latenciesMs, 0.99), r.serverCpuMs, r.failed);
}

QString readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Copies every application scale - 1 times into the running server's database (each copy earlier
// by whole multiples of the demo's 61 days, with a fresh number of the server's form), and answers
// the merchant that then has the most, with its count. The server's connection reads the new rows
// from its next call on.
std::pair<int64_t, int64_t> multiplyApplications(const QString &dbFile, int scale)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(dbFile.toUtf8().constData(), &db) != SQLITE_OK)
        return {-1, 0};
    sqlite3_busy_timeout(db, 30000);
    const char *copy =
        "WITH RECURSIVE k(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM k WHERE n < ?1) "
        "INSERT INTO requs(tp, act, sn, bid, buyer, sid, shop, exp, addr, remark, uid, due, gid, alias, tags, intro, "
        "num, stat, create_at) "
        "SELECT tp, act, substr(sn, 1, 10) || upper(hex(randomblob(6))), bid, buyer, sid, shop, exp, addr, remark, "
        "uid, due, gid, alias, tags, intro, num, stat, create_at - n * 61 * 86400 FROM requs, k";
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt *st = nullptr;
    bool ok = sqlite3_prepare_v2(db, copy, -1, &st, nullptr) == SQLITE_OK;
    ok = ok && sqlite3_bind_int(st, 1, scale - 1) == SQLITE_OK && sqlite3_step(st) == SQLITE_DONE;
    sqlite3_finalize(st);
    sqlite3_exec(db, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
    std::pair<int64_t, int64_t> largest{-1, 0};
    if (ok && sqlite3_prepare_v2(db, "SELECT sid, count(*) FROM requs GROUP BY sid ORDER BY 2 DESC LIMIT 1", -1, &st,
                                 nullptr) == SQLITE_OK) {
        if (sqlite3_step(st) == SQLITE_ROW)
            largest = {sqlite3_column_int64(st, 0), sqlite3_column_int64(st, 1)};
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return largest;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Options o;
#ifdef QEL_DEVSERVER_PATH
    o.server = QStringLiteral(QEL_DEVSERVER_PATH);
#else
    o.server = QCoreApplication::applicationDirPath() + QStringLiteral("/qel-devserver");
#endif
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--server"))
            o.server = args[i + 1];
        else if (args[i] == QLatin1String("--threads"))
            o.threads = std::max(1, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--logins"))
            o.logins = std::max(1, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--pages"))
            o.pages = std::max(1, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--baseline"))
            o.baseline = std::max(1, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--flood"))
            o.flood = std::max(1, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--scale"))
            o.scale = std::max(1, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--deep"))
            o.deep = std::max(1, args[i + 1].toInt());
    }

    // The server: its own process on free loopback ports, with the demo data.
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("data"));
    QProcess server;
    server.setProgram(o.server);
    server.setArguments({QStringLiteral("--data"), data, QStringLiteral("--grpc"), QStringLiteral("127.0.0.1:0"),
                         QStringLiteral("--web"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--seed"),
                         QStringLiteral("demo")});
    server.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    server.setStandardOutputFile(dir.filePath(QStringLiteral("server.out")));
    server.setStandardErrorFile(dir.filePath(QStringLiteral("server.err")));
    server.start();
    if (!server.waitForStarted()) {
        std::fprintf(stderr, "cannot start %s\n", qPrintable(o.server));
        return 1;
    }
    const QDeadlineTimer deadline(60000);
    while (!readFile(dir.filePath(QStringLiteral("server.out"))).contains(QStringLiteral("qel-devserver ready"))) {
        if (deadline.hasExpired() || server.state() == QProcess::NotRunning) {
            std::fprintf(stderr, "qel-devserver did not start:\n%s\n",
                         qPrintable(readFile(dir.filePath(QStringLiteral("server.err")))));
            return 1;
        }
        QThread::msleep(50);
    }

    const QSettings ini(data + QStringLiteral("/console.ini"), QSettings::IniFormat);
    const std::string target = "localhost:" + ini.value(QStringLiteral("backend/port")).toString().toStdString();
    const std::string key = ini.value(QStringLiteral("backend/signing_key")).toString().toStdString();
    grpc::SslCredentialsOptions ssl;
    ssl.pem_root_certs = readFile(ini.value(QStringLiteral("backend/ca_file")).toString()).toStdString();
    auto channel = grpc::CreateChannel(target, grpc::SslCredentials(ssl));
    auto users = quser::User::NewStub(channel);
    auto requs = qcart::Requ::NewStub(channel);

    QString account, password;
    for (const QString &line : readFile(data + QStringLiteral("/demo-accounts.txt")).split(QLatin1Char('\n'))) {
        const QStringList parts = line.split(QLatin1Char('\t'));
        if (parts.size() == 3 && parts[0] == QLatin1String("super_admin"))
            account = parts[1], password = parts[2];
    }
    quser::LoginReq login;
    login.set_acct(account.toStdString());
    login.set_passwd(QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Md5).toHex().toStdString());
    std::string uid, token;
    {
        grpc::ClientContext context;
        sign(context, key, "0", "");
        quser::LoginResp resp;
        if (!users->Login(&context, login, &resp).ok() || resp.code() != 0) {
            std::fprintf(stderr, "sign-in failed\n");
            return 1;
        }
        uid = std::to_string(resp.data().id());
        token = resp.token();
    }

    const auto hasAcct = [&] {
        grpc::ClientContext context;
        sign(context, key, "0", "");
        quser::AcctReq req;
        req.set_acct(account.toStdString());
        quser::FindUserResp resp;
        return users->HasAcct(&context, req, &resp).ok() && resp.code() == 0;
    };
    const auto signIn = [&] {
        grpc::ClientContext context;
        sign(context, key, "0", "");
        quser::LoginResp resp;
        return users->Login(&context, login, &resp).ok() && resp.code() == 0;
    };
    std::atomic<int> page{0};
    const auto requPage = [&] {
        grpc::ClientContext context;
        sign(context, key, uid, token);
        qcart::KeyPageReq req;
        req.set_tp(99);
        req.set_page(1 + page.fetch_add(1) % 2); // the demo holds two pages of 100 for the platform
        req.set_pagesize(100);
        qcart::GetRequsResp resp;
        return requs->GetRequByShop(&context, req, &resp).ok() && resp.code() == 0 && resp.data_size() > 0;
    };

    measure(server.processId(), "warm-up", 50, 1, hasAcct);
    std::printf("qel-devserver unary calls, client and server in separate processes on loopback\n");
    std::printf("%-28s %7s %8s %10s %9s %9s %11s %7s\n", "call", "calls", "threads", "calls/s", "p50 ms", "p99 ms",
                "server ms", "failed");
    for (int threads : {1, o.threads}) {
        print(measure(server.processId(), "HasAcct (baseline)", o.baseline, threads, hasAcct), threads);
        print(measure(server.processId(), "Login", o.logins, threads, signIn), threads);
        print(measure(server.processId(), "GetRequByShop page of 100", o.pages, threads, requPage), threads);
    }

    // Wrong passwords for accounts that do not exist (each still costs a password hash), sent by
    // o.flood threads without pause while one client measures the cheap calls.
    std::atomic<bool> flooding{true};
    std::atomic<int> floodCalls{0};
    std::vector<std::thread> flooders;
    for (int t = 0; t < o.flood; ++t)
        flooders.emplace_back([&, t] {
            quser::LoginReq wrong;
            wrong.set_passwd(std::string(32, '0'));
            for (int n = 0; flooding; ++n) {
                wrong.set_acct("flood" + std::to_string(t) + "-" + std::to_string(n) + "@qel.demo");
                grpc::ClientContext context;
                sign(context, key, "0", "");
                context.set_deadline(std::chrono::system_clock::now() + std::chrono::seconds(30));
                quser::LoginResp resp;
                users->Login(&context, wrong, &resp);
                ++floodCalls;
            }
        });
    const std::string during = " (" + std::to_string(o.flood) + " flooding)";
    print(measure(server.processId(), "HasAcct" + during, std::max(1, o.baseline / 10), 1, hasAcct), 1);
    print(measure(server.processId(), "GetRequByShop" + during, std::max(1, o.pages / 10), 1, requPage), 1);
    flooding = false;
    for (auto &f : flooders)
        f.join();
    std::printf("wrong-password calls answered during the flood: %d\n", floodCalls.load());

    // Pages of the merchant with the most applications, with every application copied.
    const auto [merchant, count] = multiplyApplications(data + QStringLiteral("/qel.db"), o.scale);
    if (merchant < 0) {
        std::fprintf(stderr, "cannot copy the applications\n");
        return 1;
    }
    std::printf("\n%dx the demo's applications; merchant %lld has the most: %lld (%lld pages of 100)\n", o.scale,
                (long long)merchant, (long long)count, (long long)((count + 99) / 100));
    const auto merchantPage = [&](int number) {
        return [&, number] {
            grpc::ClientContext context;
            sign(context, key, uid, token);
            qcart::KeyPageReq req;
            req.set_id(merchant);
            req.set_tp(99);
            req.set_page(number);
            req.set_pagesize(100);
            qcart::GetRequsResp resp;
            return requs->GetRequByShop(&context, req, &resp).ok() && resp.code() == 0 && resp.data_size() == 100;
        };
    };
    const std::string deepName = "GetRequByShop page " + std::to_string(o.deep);
    measure(server.processId(), "warm-up", 50, 1, merchantPage(1));
    for (int threads : {1, o.threads}) {
        print(measure(server.processId(), "GetRequByShop page 1", o.pages, threads, merchantPage(1)), threads);
        print(measure(server.processId(), deepName, o.pages, threads, merchantPage(o.deep)), threads);
    }

    ::kill(pid_t(server.processId()), SIGTERM);
    server.waitForFinished(15000);
    return 0;
}
