#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <mutex>

namespace grpc {
class Channel;
}

// The one TLS connection to the backend. No deadline, no keep-alive pings; the connection is
// closed after five idle minutes and reopened by the next call; a connection older than the age
// limit is replaced (with new credentials, so the old connection is really left) before the next
// call.
class GrpcChanel final {
public:
    struct Options {
        QString host = QStringLiteral("localhost");
        int port = 443;
        QString caFile; // empty: the system's trusted roots
        int idleTimeoutMs = 300 * 1000;
        qint64 maxAgeSeconds = 3000;
    };

    explicit GrpcChanel(Options options);
    ~GrpcChanel();

    static GrpcChanel &to();
    static GrpcChanel *current();
    static void setCurrent(GrpcChanel *chanel);

    // The channel for the next call, or null with a readable reason in *error.
    std::shared_ptr<grpc::Channel> channelForCall(QString *error);

    const Options &options() const { return m_options; }
    // How many channels have been made so far.
    int generation() const;
    // For tests: the clock in seconds that the age limit is measured with.
    void setClock(std::function<qint64()> secondsNow);

private:
    Options m_options;
    std::function<qint64()> m_clock;
    mutable std::mutex m_mutex;
    std::shared_ptr<grpc::Channel> m_channel;
    qint64 m_createdAt = 0;
    int m_generation = 0;
};
