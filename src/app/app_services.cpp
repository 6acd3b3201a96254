#include "app/app_services.h"

#include "api/grpc_chanel.h"
#include "api/header.h"
#include "app/my_app.h"
#include "i18n/fixed_texts.h"
#include "i18n/translation.h"
#include "services/config.h"
#include "services/loading.h"
#include "services/session.h"
#include "services/session_guard.h"
#include "services/storage.h"

#include <QGuiApplication>
#include <QPalette>
#include <QPointer>

#include <cstdio>

namespace {

bool platformPrefersDark()
{
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

} // namespace

AppServices::AppServices(AppSettings settings, std::unique_ptr<Storage> storage, QObject *parent)
    : QObject(parent), m_settings(std::move(settings)), m_storage(std::move(storage))
{
    AppSettings::setCurrent(m_settings);
    Translation::setBrand(m_settings.companyName, m_settings.copyRight, m_settings.allRight);
    report(m_settings.problems);

    if (!m_storage)
        m_storage = std::make_unique<Storage>();
    Storage::setCurrent(m_storage.get());
    // Problems met after start-up (a token that cannot be stored or removed) are told at once.
    connect(m_storage.get(), &Storage::problem, this, [](const QString &text) { Loading::toast(text); });
    m_header = std::make_unique<Header>(m_settings.signingKey);
    Header::setCurrent(m_header.get());
    GrpcChanel::Options channel;
    channel.host = m_settings.host;
    channel.port = m_settings.port;
    channel.caFile = m_settings.caFile;
    channel.maxAnswerBytes = m_settings.maxAnswerMb << 20;
    channel.callTimeoutMs = m_settings.callTimeoutMs;
    channel.exportTimeoutMs = m_settings.exportTimeoutMs;
    m_chanel = std::make_unique<GrpcChanel>(channel);
    GrpcChanel::setCurrent(m_chanel.get());
}

AppServices::~AppServices()
{
    closeScreens();
}

void AppServices::closeScreens()
{
    m_app.reset();
    m_sessionGuard.reset();
    m_session.reset();
}

void AppServices::report(const QStringList &problems)
{
    for (const QString &p : problems) {
        std::fprintf(stderr, "qel-console: %s\n", qPrintable(p));
        m_problems << p;
    }
}

void AppServices::start()
{
    startUp();
}

QCoro::Task<> AppServices::startUp()
{
    QPointer<AppServices> self(this);
    Loading::setTimings(Loading::Timings{});

    // The anonymous metadata and the preferences are prepared together.
    QCoro::Task<> metadata = m_header->init(0, QString());
    QCoro::Task<> storage = m_storage->init();
    co_await metadata;
    co_await storage;
    if (!self)
        co_return;
    report(m_storage->problems());

    m_config = std::make_unique<Config>(*m_storage, platformPrefersDark());
    Config::setCurrent(m_config.get());
    m_config->onInit();

    // The token check starts now and goes on while the first screen is shown.
    m_session = std::make_unique<Session>(*m_storage, *m_header);
    Session::setCurrent(m_session.get());
    m_sessionGuard = std::make_unique<SessionGuard>();
    m_session->onInit();

    m_app = std::make_unique<MyApp>();
    // A token kept in a file for want of a credential store stops nothing: the log says where, and
    // a toast once the first screen is up, below the form rather than over it.
    if (const QString warning = m_storage->tokenWarning(); !warning.isEmpty()) {
        std::fprintf(stderr, "qel-console: %s\n", qPrintable(warning));
        connect(
            m_app.get(), &MyApp::firstScreenShown, this,
            [] { Loading::toast(fixedText("没有凭据存储, 登录令牌存在本机文件中")); }, Qt::SingleShotConnection);
    }
    m_app->start();

    if (!m_problems.isEmpty())
        Loading::error(m_problems.join(QLatin1Char('\n')));
}
