#pragma once

#include "fake_backend.h"
#include "task_runner.h"

#include "api/grpc_chanel.h"
#include "api/header.h"
#include "services/app_settings.h"
#include "services/config.h"
#include "services/loading.h"
#include "services/navigation.h"
#include "services/services.h"
#include "services/session.h"
#include "services/storage.h"

#include <QApplication>
#include <QCoreApplication>
#include <QList>
#include <QTemporaryDir>
#include <QVariantMap>

#include <memory>

#include <QtTest/QTest>

// Records what controllers show in the overlay.
class RecordingLoadingView final : public LoadingView {
public:
    struct Event {
        QString kind; // "busy", "success", "error", "toast", "clear"
        QString text;
    };
    QList<Event> events;
    bool blocked = false;

    void showBusy(const QString &text) override { events.append({QStringLiteral("busy"), text}); }
    void showSuccess() override { events.append({QStringLiteral("success"), {}}); }
    void showError(const QString &text) override { events.append({QStringLiteral("error"), text}); }
    void showToast(const QString &text) override { events.append({QStringLiteral("toast"), text}); }
    void clear() override { events.append({QStringLiteral("clear"), {}}); }
    void setInputBlocked(bool b) override { blocked = b; }

    QStringList texts(const QString &kind) const;
    QString lastText(const QString &kind) const;
    bool has(const QString &kind, const QString &text) const;
};

// Records where controllers navigate; toNamed answers the scripted result at once.
class RecordingNavigation final : public Navigation {
public:
    struct Move {
        QString op; // "to", "off", "offAll", "back"
        QString route;
        QVariantMap args;
        int id = 0;
        QVariant result;
    };
    QList<Move> moves;
    QVariant nextResult;

    QCoro::Task<QVariant> toNamed(QString route, QVariantMap args = {}, int id = 0) override;
    void offNamed(const QString &route, const QVariantMap &args = {}, int id = 0) override;
    void offAllNamed(const QString &route, const QVariantMap &args = {}, int id = 0) override;
    void back(const QVariant &result = {}, int id = 0) override;

    QString lastRoute() const { return moves.isEmpty() ? QString() : moves.last().route; }
};

// A fresh Services object with a recording overlay and navigation, Chinese texts and short overlay
// delays (unless realTimings). When it goes, it fails the running test if input is still blocked
// once every ended busy scope has had its dismiss wait: an operation that never gave input back.
class TestServices {
public:
    explicit TestServices(bool realTimings = false);
    ~TestServices();
    TestServices(const TestServices &) = delete;
    TestServices &operator=(const TestServices &) = delete;

    // Waits for busy scopes in their dismiss wait; false (and the running test failed) when input is
    // still blocked after that.
    bool verifyInputFree(const char *where = nullptr);

    Services services;
    RecordingLoadingView loading;
    RecordingNavigation navigation;
};

// The test program's own services, under those a test builds for itself. Used by QEL_TEST_MAIN.
int qelTestExec(QObject *test, int argc, char **argv);

// QTEST_MAIN and QTEST_GUILESS_MAIN with the program's services around the test object.
#define QEL_TEST_MAIN(TestObject)                                                                                      \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        QApplication app(argc, argv);                                                                                  \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        TestServices services;                                                                                         \
        TestObject tc;                                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return qelTestExec(&tc, argc, argv);                                                                           \
    }
#define QEL_TEST_GUILESS_MAIN(TestObject)                                                                              \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        QCoreApplication app(argc, argv);                                                                              \
        TestServices services;                                                                                         \
        TestObject tc;                                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return qelTestExec(&tc, argc, argv);                                                                           \
    }

// Fresh services for one test: settings pointing at the fake backend (when given), preferences and
// token file in a temporary folder, the metadata built anonymously, a recording overlay and
// navigation, and a signed-out Session (its token check not started). Overlay delays are shortened
// unless realTimings is set. The call transport is loaded, as the console has it once its first
// screen is up, unless loadTransport is cleared first.
class TestEnv {
public:
    static constexpr const char *kSigningKey = "Qel0Test0Signing0Key000000000001";
    static inline bool loadTransport = true;

    explicit TestEnv(FakeBackend *backend = nullptr, bool realTimings = false);
    // The same services pointing at a running backend described by its settings (for example
    // qel-devserver's console.ini).
    explicit TestEnv(const AppSettings &backendSettings, bool realTimings = false);
    ~TestEnv();

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // First made, last gone: every service below lives inside it.
    TestServices base;
    RecordingLoadingView &loading = base.loading;
    RecordingNavigation &navigation = base.navigation;
    AppSettings settings;
    std::unique_ptr<Storage> storage;
    std::unique_ptr<Header> header;
    std::unique_ptr<GrpcChanel> chanel;
    std::unique_ptr<Config> config;
    std::unique_ptr<Session> session;

private:
    void init();

    QTemporaryDir m_dir;
};
