#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <mutex>

struct ChannelSource;

// The one TLS connection to the backend. Every call has a deadline (a longer one for the one big
// answer of an export) and answers are taken up to a limit; no keep-alive pings; the connection is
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
        int maxAnswerBytes = 64 << 20;
        int callTimeoutMs = 30 * 1000;    // reads and changes
        int exportTimeoutMs = 120 * 1000; // the applications of a date range, in one answer
    };

    explicit GrpcChanel(Options options);
    ~GrpcChanel();

    static GrpcChanel &to();
    static GrpcChanel *current();
    static void setCurrent(GrpcChanel *chanel);

    // What calls hold of the chanel: it outlives the chanel while calls are under way.
    std::shared_ptr<ChannelSource> source() const { return m_source; }

    const Options &options() const;
    // How many channels have been made so far.
    int generation() const;
    // For tests: the clock in seconds that the age limit is measured with.
    void setClock(std::function<qint64()> secondsNow);

private:
    std::shared_ptr<ChannelSource> m_source;
};

struct ChannelSource {
    explicit ChannelSource(GrpcChanel::Options options);

    // The channel for the next call, or null with a readable reason in *error. Loads the call
    // transport if it is not loaded yet, so it is called off the GUI thread until then.
    std::shared_ptr<void> channelForCall(QString *error);

    const GrpcChanel::Options options;
    mutable std::mutex mutex;
    std::function<qint64()> clock;
    std::shared_ptr<void> channel;
    qint64 createdAt = 0;
    int generation = 0;
};
