/*
 * Builds the signed metadata sent with every call and publishes it through Services. init() asks
 * the OS query and picks the application code. It then stamps a fresh time and nonce, signs them
 * with the key and appends the user id and token. Last, it swaps the new map in whole and emits
 * rebuilt(). Before the first init() the map is empty.
 */
#include "api/header.h"

#include "api/hashes.h"
#include "services/services.h"

#include <QPointer>
#include <QRandomGenerator>
#include <QSysInfo>

#include <chrono>

namespace {

std::string toStd(const QString &s)
{
    return s.toStdString();
}

// Metadata values must be printable ASCII; a product name with anything else is reduced to it.
QString printableAscii(const QString &s)
{
    QString out;
    for (const QChar c : s)
        out += (c.unicode() >= 0x20 && c.unicode() < 0x7f) ? c : QLatin1Char('?');
    return out.trimmed();
}

} // namespace

Header::Header(QString signingKey, OsQuery osQuery, QObject *parent)
    : QObject(parent), m_signingKey(std::move(signingKey)), m_osQuery(std::move(osQuery)), m_clock([] {
          return qint64(
              std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
                  .count());
      }),
      m_nonce([] { return qint64(QRandomGenerator::global()->bounded(1000000)); }),
      m_metadata(std::make_shared<const CallMetadata>())
{
}

Header &Header::to()
{
    Header *header = current();
    if (!header)
        Services::missing("Header");
    return *header;
}

Header *Header::current()
{
    Services *services = Services::current();
    return services ? services->header.data() : nullptr;
}

void Header::setCurrent(Header *header)
{
    Services::to("Header").header = header;
}

std::optional<OsInfo> Header::systemOsQuery()
{
    const QString version = QSysInfo::productVersion();
    bool ok = false;
    // Takes the part before the first dot, so "10.0.19045" gives 10. A version that is not a
    // number leaves the OS unknown, and init() then signs as "tolmi" without the OS fields.
    const int major = version.section(QLatin1Char('.'), 0, 0).toInt(&ok);
    if (!ok)
        return std::nullopt;
    OsInfo info;
    info.majorVersion = major;
    info.productType = 1;
    info.productName = printableAscii(QSysInfo::prettyProductName());
    return info;
}

QString Header::value(const std::string &key) const
{
    // Holding the pointer keeps the map alive for the whole loop even if init() swaps in another.
    // The first matching key wins, and a missing key gives an empty string.
    const auto map = m_metadata;
    for (const auto &[k, v] : *map)
        if (k == key)
            return QString::fromStdString(v);
    return {};
}

QCoro::Task<> Header::init(qint64 uid, QString token)
{
    const std::optional<OsInfo> os = m_osQuery ? m_osQuery() : std::nullopt;
    // The console signs as "window" when it knows its operating system, else as "tolmi".
    const QString appCode = os ? QStringLiteral("window") : QStringLiteral("tolmi");

    auto map = std::make_shared<CallMetadata>();
    map->emplace_back("gateway-appversion", kAppVersion);
    map->emplace_back("gateway-appcode", toStd(appCode));
    if (os) {
        map->emplace_back("gateway-osversion", std::to_string(os->majorVersion));
        map->emplace_back("gateway-deviceid", std::to_string(os->productType));
        // Filtered again because a custom OS query need not return ASCII.
        map->emplace_back("gateway-devicename", toStd(printableAscii(os->productName)));
    }

    // The signature is computed over the exact time stamp and nonce sent beside it.
    const qint64 timestamp = m_clock();
    const qint64 nonce = m_nonce();
    map->emplace_back("gateway-timestamp", std::to_string(timestamp));
    map->emplace_back("gateway-nonce", std::to_string(nonce));

    map->emplace_back("gateway-signature", toStd(qelSha256(m_signingKey, appCode, timestamp, nonce)));
    map->emplace_back("gateway-userid", std::to_string(uid));
    map->emplace_back("gateway-token", toStd(token));

    m_metadata = std::move(map);
    emit rebuilt();
    co_return;
}
