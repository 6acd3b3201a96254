/*
 * Maps module positions to the labels staff use and checks colon-separated rights strings, where
 * each position is "0" or "1" and positions follow the order of Mod.
 */
#include "acl.h"

#include <vector>

namespace devserver {

const char *modLabel(Mod mod)
{
    static const char *const labels[kModCount] = {"系统管理员",
                                                  "经营指标查看",
                                                  "申请管理员(审批+签收+查看)",
                                                  "申请审批",
                                                  "申请发货",
                                                  "申请签收&签到",
                                                  "申请查看",
                                                  "大厅管理",
                                                  "商家管理",
                                                  "项目管理员(基本+填报+发布+推广)",
                                                  "项目基本",
                                                  "项目填报",
                                                  "项目发布",
                                                  "项目推广",
                                                  "权限管理",
                                                  "用户管理"};
    return labels[int(mod)];
}

namespace {

// Splits on every ':' and always yields at least one part. "" gives one empty part, "1:" gives "1"
// and "", and "1::0" keeps an empty middle part.
std::vector<std::string_view> split(std::string_view text)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t pos = text.find(':', start);
        if (pos == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, pos - start));
        start = pos + 1;
    }
}

} // namespace

bool aclGrants(std::string_view acl, Mod mod)
{
    const auto parts = split(acl);
    // parts[0] always exists because split never returns an empty list.
    if (parts[0] == "1")
        return true;
    if (parts.size() < size_t(kModCount))
        return false;
    const int i = int(mod);
    // Example: a sixteen-part string whose position 2 is "1" grants requExp (4) even when position
    // 4 is "0".
    if (i >= 3 && i <= 6 && parts[2] == "1")
        return true;
    if (i >= 10 && i <= 13 && parts[9] == "1")
        return true;
    return parts[size_t(i)] == "1";
}

bool isWellFormedAcl(std::string_view acl)
{
    // An empty string is accepted, although split would give it one empty part that the loop below
    // would reject.
    if (acl.empty())
        return true;
    const auto parts = split(acl);
    if (parts.size() > 64)
        return false;
    for (auto p : parts)
        if (p != "0" && p != "1")
            return false;
    return true;
}

} // namespace devserver
