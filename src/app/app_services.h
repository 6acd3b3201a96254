#pragma once

#include "services/app_settings.h"
#include "services/services.h"
#include "services/storage.h"

#include <QCoroTask>
#include <QObject>
#include <QStringList>

#include <memory>

class Header;
class GrpcChanel;
class Config;
class Session;
class SessionGuard;
class MyApp;

// The services that live for the whole process, made in main and registered in start-up order. Its
// Services object is made first and goes last.
class AppServices final : public QObject {
    Q_OBJECT
public:
    // storage: the preferences and token store to open (tests); by default the per-user ones.
    explicit AppServices(AppSettings settings, std::unique_ptr<Storage> storage = {}, QObject *parent = nullptr);
    ~AppServices() override;

    // Runs the start-up sequence; the window shows when it ends.
    void start();
    QCoro::Task<> startUp();

    // The window and its screens go, before the services they use.
    void closeScreens();

    MyApp *app() const { return m_app.get(); }
    QStringList problems() const { return m_problems; }

private:
    void report(const QStringList &problems);

    Services m_services;
    AppSettings m_settings;
    std::unique_ptr<Storage> m_storage;
    std::unique_ptr<Header> m_header;
    std::unique_ptr<GrpcChanel> m_chanel;
    std::unique_ptr<Config> m_config;
    std::unique_ptr<Session> m_session;
    std::unique_ptr<SessionGuard> m_sessionGuard;
    std::unique_ptr<MyApp> m_app;
    QStringList m_problems;
};
