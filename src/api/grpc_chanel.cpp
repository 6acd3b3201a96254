/*
 * Keeps the process's one backend connection. GrpcChanel is registered in Services and hands calls
 * a shared ChannelSource. The source opens the transport channel on the first call and reuses it
 * until it reaches the age limit. The source, not the chanel, holds the options, the clock, the
 * channel and the generation count under one mutex, so calls under way keep it alive after the
 * chanel is gone.
 */
#include "api/grpc_chanel.h"

#include "api/call_transport.h"
#include "i18n/fixed_texts.h"
#include "services/services.h"

#include <QDateTime>
#include <QFile>

GrpcChanel::GrpcChanel(Options options) : m_source(std::make_shared<ChannelSource>(std::move(options))) {}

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

const GrpcChanel::Options &GrpcChanel::options() const
{
    return m_source->options;
}

int GrpcChanel::generation() const
{
    std::lock_guard lock(m_source->mutex);
    return m_source->generation;
}

void GrpcChanel::setClock(std::function<qint64()> secondsNow)
{
    std::lock_guard lock(m_source->mutex);
    m_source->clock = std::move(secondsNow);
}

ChannelSource::ChannelSource(GrpcChanel::Options options)
    : options(std::move(options)), clock([] { return QDateTime::currentSecsSinceEpoch(); })
{
}

std::shared_ptr<void> ChannelSource::channelForCall(QString *error)
{
    CallTransport *transport = CallTransport::load(error);
    if (!transport)
        return nullptr;
    std::lock_guard lock(mutex);
    const qint64 now = clock();
    // With maxAgeSeconds 3000 and createdAt 1000, a call at 3999 reuses the channel; a call at
    // 4000 opens a new one and adds one to the generation.
    if (channel && now - createdAt < options.maxAgeSeconds)
        return channel;

    CallTransport::ChannelOptions channelOptions;
    if (!options.caFile.isEmpty()) {
        QFile ca(options.caFile);
        if (!ca.open(QIODevice::ReadOnly)) {
            if (error)
                *error = fixedText("证书文件 %1 无法读取").arg(options.caFile);
            return nullptr;
        }
        channelOptions.rootCerts = ca.readAll().toStdString();
    }
    channelOptions.target = options.host.toStdString() + ":" + std::to_string(options.port);
    channelOptions.idleTimeoutMs = options.idleTimeoutMs;
    channelOptions.maxAnswerBytes = options.maxAnswerBytes;
    channel = transport->openChannel(channelOptions);
    createdAt = now;
    ++generation;
    return channel;
}
