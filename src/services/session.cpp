/*
 * Keeps the sign-in flag, the profile, the merchant and the rights string, and emits a signal for
 * each change. onInit restores a stored token at start, login and logout change the state and the
 * stored token, and setShop switches merchant and reloads rights through _loadAcl. m_epoch and
 * m_aclRequest are captured before awaits and compared after them, so answers that arrive after a
 * newer sign-in, sign-out or rights request are dropped. QPointer self checks stop a coroutine
 * whose Session was destroyed.
 */
#include "services/session.h"

#include "api/header.h"
#include "api/qel_shop.h"
#include "api/qel_user.h"
#include "i18n/translation.h"
#include "services/app_settings.h"
#include "services/loading.h"
#include "services/services.h"
#include "services/storage.h"

#include <nlohmann/json.hpp>

#include <QDateTime>
#include <QPointer>

#include <cmath>
#include <limits>

namespace {

const QString kToken = QStringLiteral("token");
const QString kSid = QStringLiteral("sid");
const QString kShop = QStringLiteral("shop");

// Accepts the base64url alphabet plus '=' padding. An empty string passes, so the caller rejects
// an empty payload itself.
bool isBase64UrlText(const QString &s)
{
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        const bool ok = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-' ||
                        u == '_' || u == '=';
        if (!ok)
            return false;
    }
    return true;
}

// Accepts signed integers, unsigned ones that fit in qint64, and whole floats of magnitude up to
// 9e15. For example, 42.0 gives 42, while 42.5, NaN or the string "42" give nothing.
std::optional<qint64> integerClaim(const nlohmann::json &payload, const char *key)
{
    const auto it = payload.find(key);
    if (it == payload.end())
        return std::nullopt;
    // nlohmann counts unsigned values as integers too, so they are excluded here and range-checked
    // below.
    if (it->is_number_integer() && !it->is_number_unsigned())
        return it->get<qint64>();
    if (it->is_number_unsigned()) {
        const auto v = it->get<std::uint64_t>();
        if (v > std::uint64_t(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(v);
    }
    if (it->is_number_float()) {
        const double v = it->get<double>();
        if (!std::isfinite(v) || v != std::floor(v) || std::fabs(v) > 9.0e15)
            return std::nullopt;
        return qint64(v);
    }
    return std::nullopt;
}

std::optional<double> numberClaim(const nlohmann::json &payload, const char *key)
{
    const auto it = payload.find(key);
    // Any JSON number is read as a double, integers included.
    if (it == payload.end() || !it->is_number())
        return std::nullopt;
    const double v = it->get<double>();
    if (!std::isfinite(v))
        return std::nullopt;
    return v;
}

} // namespace

Session &Session::to()
{
    Session *session = current();
    if (!session)
        Services::missing("Session");
    return *session;
}

Session *Session::current()
{
    Services *services = Services::current();
    return services ? services->session.data() : nullptr;
}

void Session::setCurrent(Session *session)
{
    Services::to("Session").session = session;
}

Session::Session(Storage &storage, Header &header, QObject *parent)
    : QObject(parent), m_storage(storage), m_header(header), m_clock([] { return QDateTime::currentSecsSinceEpoch(); })
{
}

std::optional<TokenClaims> Session::decodeToken(const QString &token)
{
    const QStringList parts = token.split(QLatin1Char('.'));
    // Exactly three dot-separated parts with a non-empty middle are required. Every part must use
    // the base64url alphabet, but only the middle one is decoded.
    if (parts.size() != 3 || parts[1].isEmpty())
        return std::nullopt;
    for (const QString &part : parts)
        if (!isBase64UrlText(part))
            return std::nullopt;
    // With AbortOnBase64DecodingErrors, bad input yields no value instead of a partial decode.
    const auto decoded = QByteArray::fromBase64Encoding(
        parts[1].toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    const QByteArray &json = *decoded;
    // Parsed without exceptions: malformed JSON yields a discarded value, which is rejected below.
    const nlohmann::json payload = nlohmann::json::parse(json.cbegin(), json.cend(), nullptr, false);
    if (payload.is_discarded() || !payload.is_object())
        return std::nullopt;
    const auto uid = integerClaim(payload, "uid");
    const auto exp = numberClaim(payload, "exp");
    if (!uid || !exp)
        return std::nullopt;
    return TokenClaims{*uid, *exp};
}

QCoro::Task<> Session::onInit()
{
    QPointer<Session> self(this);
    // Captured before any await: a login or logout in the meantime raises m_epoch and ends this
    // check after its next await.
    const quint64 epoch = m_epoch;
    const QString token = m_storage.getString(kToken);
    if (token.isEmpty())
        co_return;
    const std::optional<TokenClaims> claims = decodeToken(token);
    if (!claims) {
        // Not a token the console can read: as if none were stored.
        co_await m_storage.remove(kToken);
        co_return;
    }
    // An expired token stays stored and the user stays signed out. For example, exp 1000.5 with a
    // clock of 1001 returns here.
    if (claims->exp < double(m_clock()))
        co_return;

    // Signed in before any waiting: the first screen looks at this once.
    setIsLogin(true);
    // The stored merchant needs no waiting either; screens built meanwhile see it at once.
    setMerchant(m_storage.getInt(kSid), m_storage.getString(kShop));

    co_await m_header.init(claims->uid, token);
    if (!self || m_epoch != epoch)
        co_return;

    quser::IDReq req;
    req.set_id(claims->uid);
    const auto reply = co_await QelUser::to().getUser(req);
    if (!self || m_epoch != epoch)
        co_return;
    // A failed or non-zero reply leaves the profile as it was, and the rights are still asked for.
    if (reply.ok() && reply->code() == 0)
        setProfile(reply->data());

    // Asks with m_sid from the stored merchant set above and uid() from the current profile.
    co_await _loadAcl();
}

QCoro::Task<> Session::login(quser::Profile profile, QString token)
{
    QPointer<Session> self(this);
    // Stops a start-up token check that is still running from acting after this sign-in.
    ++m_epoch;
    ++m_aclRequest; // rights asked for before this sign-in no longer apply
    setProfile(profile);
    setIsLogin(true);
    const qint64 uid = profile.id();
    // The token is stored before the call metadata is set up; if the Session goes during the
    // store, the header is left untouched.
    co_await m_storage.setString(kToken, token);
    if (!self)
        co_return;
    co_await m_header.init(uid, token);
}

QCoro::Task<> Session::logout()
{
    ++m_epoch;
    ++m_aclRequest;
    // Only the flag is cleared here; the profile, merchant and rights stay until replaced.
    setIsLogin(false);
    co_await m_storage.remove(kToken);
}

QCoro::Task<> Session::setShop(qshop::ShopInfo shop)
{
    QPointer<Session> self(this);
    const qint64 sid = shop.id();
    const QString alias = QString::fromStdString(shop.alias());
    // Set before anything is stored, so screens see the new merchant at once.
    setMerchant(sid, alias);
    // setInt takes the value before the key, the reverse of setString.
    co_await m_storage.setInt(sid, kSid);
    if (!self)
        co_return;
    co_await m_storage.setString(kShop, alias);
    if (!self)
        co_return;
    co_await _loadAcl();
}

QCoro::Task<> Session::_loadAcl()
{
    QPointer<Session> self(this);
    // Each request takes a new number; a later request, login or logout moves m_aclRequest on, and
    // this answer is then ignored.
    const quint64 request = ++m_aclRequest;
    qshop::GetACLReq req;
    req.set_sid(m_sid);
    req.set_uid(uid());
    const auto reply = co_await QelShop::to().getACL(req);
    if (!self || request != m_aclRequest)
        co_return;
    if (reply.ok() && reply->code() == 0)
        setAcl(QString::fromStdString(reply->data()));
}

void Session::setAcl(const QString &acl)
{
    // An unchanged string emits nothing.
    if (acl == m_acl)
        return;
    m_acl = acl;
    emit aclChanged(m_acl);
}

bool Session::hasAcl(QelMods mod) const
{
    // With nobody signed in every module passes silently, and the configured superAdmin account
    // always passes. Otherwise a refusal shows the err_acl toast, so each call is a check the user
    // can see.
    if (!m_isLogin)
        return true;
    const QString superAdmin = AppSettings::current().superAdmin;
    if (!superAdmin.isEmpty() && QString::fromStdString(m_profile.acct()) == superAdmin)
        return true;
    if (QelAcl::hasAcl(mod, m_acl))
        return true;
    Loading::toast(trText(QStringLiteral("err_acl")));
    return false;
}

void Session::setIsLogin(bool value)
{
    if (value == m_isLogin)
        return;
    m_isLogin = value;
    emit isLoginChanged(value);
}

void Session::setProfile(const quser::Profile &profile)
{
    m_profile = profile;
    emit profileChanged();
}

void Session::setMerchant(qint64 sid, const QString &shop)
{
    // Each field emits only when it actually changes, so the sid and shop signals fire
    // independently.
    if (sid != m_sid) {
        m_sid = sid;
        emit sidChanged(sid);
    }
    if (shop != m_shop) {
        m_shop = shop;
        emit shopChanged(shop);
    }
}
