#pragma once

#include "api/call_transport.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct OsInfo {
    int majorVersion = 0;
    int productType = 1; // 1 workstation, 2 domain controller, 3 server
    QString productName;
};

// The process-wide call metadata: version, application code, operating system, time stamp,
// nonce, signature, user id and token. Rebuilt as a whole by init() and swapped in one step, so a
// client never sees half a map; clients made earlier keep the map they were made with.
class Header final : public QObject {
    Q_OBJECT
public:
    using OsQuery = std::function<std::optional<OsInfo>()>;

    explicit Header(QString signingKey, OsQuery osQuery = &Header::systemOsQuery, QObject *parent = nullptr);

    static Header &to();
    static Header *current();
    static void setCurrent(Header *header);

    QCoro::Task<> init(qint64 uid = 0, QString token = {});

    std::shared_ptr<const CallMetadata> metadata() const { return m_metadata; }
    QString value(const std::string &key) const;
    bool hasSigningKey() const { return !m_signingKey.isEmpty(); }

    static std::optional<OsInfo> systemOsQuery();

    // For tests: fixed time stamp (microseconds) and nonce sources.
    void setClock(std::function<qint64()> microsNow) { m_clock = std::move(microsNow); }
    void setNonceSource(std::function<qint64()> nonce) { m_nonce = std::move(nonce); }

    static constexpr const char *kAppVersion = "5.3";

signals:
    void rebuilt();

private:
    QString m_signingKey;
    OsQuery m_osQuery;
    std::function<qint64()> m_clock;
    std::function<qint64()> m_nonce;
    std::shared_ptr<const CallMetadata> m_metadata;
};
