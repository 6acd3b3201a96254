#pragma once

#include "fake_backend.h"
#include "task_runner.h"

#include "api/grpc_chanel.h"
#include "api/header.h"
#include "services/app_settings.h"
#include "services/config.h"
#include "services/loading.h"
#include "services/navigation.h"
#include "services/session.h"
#include "services/storage.h"

#include <QList>
#include <QTemporaryDir>
#include <QVariantMap>

#include <memory>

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

// Fresh services for one test: settings pointing at the fake backend (when given), preferences and
// token file in a temporary folder, the metadata built anonymously, a recording overlay and
// navigation, and a signed-out Session (its token check not started). Overlay delays are shortened
// unless realTimings is set.
class TestEnv {
public:
    static constexpr const char *kSigningKey = "Qel0Test0Signing0Key000000000001";

    explicit TestEnv(FakeBackend *backend = nullptr, bool realTimings = false);
    // The same services pointing at a running backend described by its settings (for example
    // qel-devserver's console.ini).
    explicit TestEnv(const AppSettings &backendSettings, bool realTimings = false);
    ~TestEnv();

    QString path(const QString &name) const { return m_dir.filePath(name); }

    AppSettings settings;
    std::unique_ptr<Storage> storage;
    std::unique_ptr<Header> header;
    std::unique_ptr<GrpcChanel> chanel;
    std::unique_ptr<Config> config;
    std::unique_ptr<Session> session;
    RecordingLoadingView loading;
    RecordingNavigation navigation;

private:
    void init(bool realTimings);

    QTemporaryDir m_dir;
};
