/*
 * Maps each QelMods value to a code name and a display label through a table indexed by the enum's
 * value, and reads or builds the colon-separated rights string. hasAcl applies the grant rules and
 * make produces a string of kCount positions.
 */
#include "services/qel_acl.h"

namespace {

struct ModText {
    const char *name;
    const char *label;
};

// Entries must follow the QelMods order, because name() and label() index this table by the enum's
// value.
constexpr ModText kMods[QelModsInfo::kCount] = {
    {"admin", "系统管理员"},
    {"dash", "经营指标查看"},
    {"requ", "申请管理员(审批+签收+查看)"},
    {"requAct", "申请审批"},
    {"requExp", "申请发货"},
    {"requRec", "申请签收&签到"},
    {"requView", "申请查看"},
    {"hall", "大厅管理"},
    {"shop", "商家管理"},
    {"goods", "项目管理员(基本+填报+发布+推广)"},
    {"goodsBase", "项目基本"},
    {"goodsSpec", "项目填报"},
    {"goodsPub", "项目发布"},
    {"goodsAd", "项目推广"},
    {"actor", "权限管理"},
    {"user", "用户管理"},
};

const QString kGranted = QStringLiteral("1");

} // namespace

QString QelModsInfo::name(QelMods mod)
{
    return QString::fromLatin1(kMods[index(mod)].name);
}

QString QelModsInfo::label(QelMods mod)
{
    return QString::fromUtf8(kMods[index(mod)].label);
}

std::optional<QelMods> QelModsInfo::fromIndex(int index)
{
    if (index < 0 || index >= kCount)
        return std::nullopt;
    return QelMods(index);
}

bool QelAcl::hasAcl(QelMods mod, const QString &acl)
{
    // Splitting an empty string yields one empty element, so first() always exists. Position 0 is
    // checked before the length, so "1" alone grants every module.
    const QStringList pos = acl.split(QLatin1Char(':'));
    if (pos.first() == kGranted)
        return true;
    if (pos.size() < QelModsInfo::kCount)
        return false;
    const int i = QelModsInfo::index(mod);
    // Indices 3 to 6 are requAct through requView and 10 to 13 are goodsBase through goodsAd. For
    // example, a 16-position string with only position 2 set grants requExp (4) but not hall (7).
    if (i >= 3 && i <= 6 && pos[QelModsInfo::index(QelMods::requ)] == kGranted)
        return true;
    if (i >= 10 && i <= 13 && pos[QelModsInfo::index(QelMods::goods)] == kGranted)
        return true;
    return pos[i] == kGranted;
}

QString QelAcl::make(std::initializer_list<QelMods> granted)
{
    QStringList pos(QelModsInfo::kCount, QStringLiteral("0"));
    for (QelMods m : granted)
        pos[QelModsInfo::index(m)] = kGranted;
    return pos.join(QLatin1Char(':'));
}
