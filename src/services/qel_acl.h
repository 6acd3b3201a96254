#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// The modules a staff member may be granted, in the order of their positions in the rights string.
enum class QelMods {
    admin = 0,
    dash,
    requ,
    requAct,
    requExp,
    requRec,
    requView,
    hall,
    shop,
    goods,
    goodsBase,
    goodsSpec,
    goodsPub,
    goodsAd,
    actor,
    user,
};

// Names and labels of QelMods.
class QelModsInfo {
public:
    static constexpr int kCount = 16;

    static constexpr std::array<QelMods, kCount> all()
    {
        return {QelMods::admin,    QelMods::dash,    QelMods::requ,      QelMods::requAct,
                QelMods::requExp,  QelMods::requRec, QelMods::requView,  QelMods::hall,
                QelMods::shop,     QelMods::goods,   QelMods::goodsBase, QelMods::goodsSpec,
                QelMods::goodsPub, QelMods::goodsAd, QelMods::actor,     QelMods::user};
    }
    static int index(QelMods mod) { return int(mod); }
    // The module's name as the code spells it ("requAct").
    static QString name(QelMods mod);
    // What the permission editor shows for it ("申请审批").
    static QString label(QelMods mod);
    static std::optional<QelMods> fromIndex(int index);
};

// The rights string: positions separated by ":", position i for module i; "1" grants.
class QelAcl {
public:
    // The pure check. Position 0 grants everything; a string of fewer than 16 positions grants
    // nothing else; position 2 also grants the four application modules and position 9 the four
    // project modules.
    static bool hasAcl(QelMods mod, const QString &acl);

    // A rights string of 16 positions with exactly the given modules set ("1") and the rest "0".
    static QString make(std::initializer_list<QelMods> granted);
};
