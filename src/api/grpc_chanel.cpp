#include "api/grpc_chanel.h"

#include "services/services.h"

#include <QDateTime>
#include <QFile>

#include <grpcpp/channel.h>
#include <grpcpp/create_channel.h>
#include <grpcpp/security/credentials.h>
#include <grpcpp/support/channel_arguments.h>

GrpcChanel::GrpcChanel(Options options)
    : m_options(std::move(options)), m_clock([] { return QDateTime::currentSecsSinceEpoch(); })
{
}

GrpcChanel::~GrpcChanel()
{
    Services *services = Services::current();
    if (services && services->chanel == this)
        services->chanel = nullptr;
}

GrpcChanel &GrpcChanel::to()
{
    GrpcChanel *chanel = current();
    if (!chanel)
        Services::missing("GrpcChanel");
    return *chanel;
}

GrpcChanel *GrpcChanel::current()
{
    Services *services = Services::current();
    return services ? services->chanel : nullptr;
}

void GrpcChanel::setCurrent(GrpcChanel *chanel)
{
    Services::to("GrpcChanel").chanel = chanel;
}

int GrpcChanel::generation() const
{
    std::lock_guard lock(m_mutex);
    return m_generation;
}

void GrpcChanel::setClock(std::function<qint64()> secondsNow)
{
    std::lock_guard lock(m_mutex);
    m_clock = std::move(secondsNow);
}

std::shared_ptr<grpc::Channel> GrpcChanel::channelForCall(QString *error)
{
    std::lock_guard lock(m_mutex);
    const qint64 now = m_clock();
    if (m_channel && now - m_createdAt < m_options.maxAgeSeconds)
        return m_channel;

    grpc::SslCredentialsOptions ssl;
    if (!m_options.caFile.isEmpty()) {
        QFile ca(m_options.caFile);
        if (!ca.open(QIODevice::ReadOnly)) {
            if (error)
                *error = QStringLiteral("the certificate file %1 cannot be read").arg(m_options.caFile);
            return nullptr;
        }
        ssl.pem_root_certs = ca.readAll().toStdString();
    }
    grpc::ChannelArguments args;
    args.SetInt(GRPC_ARG_CLIENT_IDLE_TIMEOUT_MS, m_options.idleTimeoutMs);
    args.SetInt(GRPC_ARG_KEEPALIVE_TIME_MS, INT_MAX);
    args.SetInt(GRPC_ARG_KEEPALIVE_PERMIT_WITHOUT_CALLS, 0);
    // A fresh credentials object so that the new channel does not share the old connection.
    const std::string target = m_options.host.toStdString() + ":" + std::to_string(m_options.port);
    m_channel = grpc::CreateCustomChannel(target, grpc::SslCredentials(ssl), args);
    m_createdAt = now;
    ++m_generation;
    return m_channel;
}
