#include "backend.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace devserver {

bool Rights::isSuperAdmin() const
{
    return m_call.caller && !m_call.be.config.superAdmin.empty() && m_call.caller->acct == m_call.be.config.superAdmin;
}

std::optional<std::string> Rights::aclFor(int64_t sid) const
{
    if (!m_call.caller)
        return std::nullopt;
    auto st = m_db.prepare("SELECT acl FROM actors WHERE sid=?1 AND uid=?2");
    st.args(sid, m_call.caller->uid);
    if (!st.step())
        return std::nullopt;
    return st.text(0);
}

bool Rights::mayOnPlatform(Mod mod) const
{
    if (isSuperAdmin())
        return true;
    const auto acl = aclFor(0);
    return acl && aclGrants(*acl, mod);
}

bool Rights::may(Mod mod, int64_t sid) const
{
    if (mayOnPlatform(mod))
        return true;
    if (sid == 0)
        return false;
    const auto acl = aclFor(sid);
    return acl && aclGrants(*acl, mod);
}

bool Rights::mayAnywhere(Mod mod) const
{
    if (isSuperAdmin())
        return true;
    if (!m_call.caller)
        return false;
    auto st = m_db.prepare("SELECT acl FROM actors WHERE uid=?1");
    st.args(m_call.caller->uid);
    while (st.step())
        if (aclGrants(st.text(0), mod))
            return true;
    return false;
}

bool Rights::isPlatformStaff() const
{
    return isSuperAdmin() || aclFor(0).has_value();
}

std::string deniedMessage(Mod mod)
{
    return std::string("没有权限: 需要[") + modLabel(mod) + "]权限";
}

std::string trimmed(std::string_view text)
{
    const char *ws = " \t\r\n";
    const size_t b = text.find_first_not_of(ws);
    if (b == std::string_view::npos)
        return {};
    const size_t e = text.find_last_not_of(ws);
    return std::string(text.substr(b, e - b + 1));
}

size_t utf8Length(std::string_view text)
{
    size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80)
            ++n;
    return n;
}

bool isJsonArrayOrEmpty(std::string_view text)
{
    if (text.empty())
        return true;
    const auto j = nlohmann::json::parse(text, nullptr, false);
    return j.is_array();
}

bool isJsonObjectOrEmpty(std::string_view text)
{
    if (text.empty())
        return true;
    const auto j = nlohmann::json::parse(text, nullptr, false);
    return j.is_object();
}

Paging paging(int64_t page, int64_t pageSize, int64_t fallback, int64_t maxSize)
{
    Paging p;
    p.limit = pageSize <= 0 ? fallback : std::min(pageSize, maxSize);
    const int64_t n = std::clamp<int64_t>(page, 1, 1000000);
    p.offset = (n - 1) * p.limit;
    return p;
}

} // namespace devserver
