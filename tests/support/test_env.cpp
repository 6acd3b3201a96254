#include "test_env.h"

#include "i18n/translation.h"
#include "services/token_store.h"

QStringList RecordingLoadingView::texts(const QString &kind) const
{
    QStringList out;
    for (const auto &e : events)
        if (e.kind == kind)
            out << e.text;
    return out;
}

QString RecordingLoadingView::lastText(const QString &kind) const
{
    const QStringList all = texts(kind);
    return all.isEmpty() ? QString() : all.last();
}

bool RecordingLoadingView::has(const QString &kind, const QString &text) const
{
    return texts(kind).contains(text);
}

QCoro::Task<QVariant> RecordingNavigation::toNamed(QString route, QVariantMap args, int id)
{
    moves.append({QStringLiteral("to"), route, args, id, {}});
    co_return nextResult;
}

void RecordingNavigation::offNamed(const QString &route, const QVariantMap &args, int id)
{
    moves.append({QStringLiteral("off"), route, args, id, {}});
}

void RecordingNavigation::offAllNamed(const QString &route, const QVariantMap &args, int id)
{
    moves.append({QStringLiteral("offAll"), route, args, id, {}});
}

void RecordingNavigation::back(const QVariant &result, int id)
{
    moves.append({QStringLiteral("back"), {}, {}, id, result});
}

TestEnv::TestEnv(FakeBackend *backend, bool realTimings)
{
    settings.signingKey = QString::fromLatin1(kSigningKey);
    if (backend) {
        settings.host = backend->host();
        settings.port = backend->port();
        settings.caFile = backend->caFile();
    }
    settings.publicUrl = QStringLiteral("https://media.test");
    init(realTimings);
}

TestEnv::TestEnv(const AppSettings &backendSettings, bool realTimings) : settings(backendSettings)
{
    init(realTimings);
}

void TestEnv::init(bool realTimings)
{
    AppSettings::setCurrent(settings);
    Translation::setLanguage(QStringLiteral("zh"));

    storage = std::make_unique<Storage>(path(QStringLiteral("preferences.ini")),
                                        std::make_unique<FileTokenStore>(path(QStringLiteral("token"))));
    runTask(storage->init());
    Storage::setCurrent(storage.get());

    header = std::make_unique<Header>(settings.signingKey);
    runTask(header->init(0, QString()));
    Header::setCurrent(header.get());

    GrpcChanel::Options options;
    options.host = settings.host;
    options.port = settings.port;
    options.caFile = settings.caFile;
    chanel = std::make_unique<GrpcChanel>(options);
    GrpcChanel::setCurrent(chanel.get());

    config = std::make_unique<Config>(*storage, false);
    Config::setCurrent(config.get());
    config->onInit();

    session = std::make_unique<Session>(*storage, *header);
    Session::setCurrent(session.get());

    Loading::setView(&loading);
    if (!realTimings)
        Loading::setTimings(Loading::Timings{5, 20, 5});
    else
        Loading::setTimings(Loading::Timings{});
    Navigation::setCurrent(&navigation);
}

TestEnv::~TestEnv()
{
    if (Loading::view() == &loading)
        Loading::setView(nullptr);
    if (Navigation::current() == &navigation)
        Navigation::setCurrent(nullptr);
    if (Session::current() == session.get())
        Session::setCurrent(nullptr);
    session.reset();
    Config::setCurrent(nullptr);
    GrpcChanel::setCurrent(nullptr);
    Header::setCurrent(nullptr);
    Storage::setCurrent(nullptr);
}
