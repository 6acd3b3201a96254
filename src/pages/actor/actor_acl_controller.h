#pragma once

#include "controllers/controller.h"
#include "qshop.pb.h"
#include "services/qel_acl.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <array>

// One module of the permission editor: its check box and label.
struct AclOption {
    QelMods module = QelMods::admin;
    bool checked = false;
    QString label;
};

// The permission editor ("/acl" of the staff section): the rights string of one staff member as
// sixteen check boxes, stored as sixteen "1"/"0" parts joined by ":".
class ActorAclController final : public Controller {
    Q_OBJECT
public:
    // args: "actor" holds the ActorItem.
    explicit ActorAclController(const QVariantMap &args, QObject *parent = nullptr);

    static constexpr int kNavId = 6;
    using Flags = std::array<bool, QelModsInfo::kCount>;

    qshop::ActorItem actor;
    QList<AclOption> aclList; // one per module, in QelMods order

    // Position i is set exactly when the string has at least sixteen parts and part i is "1";
    // parts after the sixteenth are ignored.
    static Flags readAcl(const QString &acl);
    // Empty, or exactly sixteen parts each "0" or "1": what this editor writes.
    static bool isWellFormed(const QString &acl);
    // Which modules the editor lists: all for the platform (merchant 0); for a merchant not
    // "经营指标查看", "大厅管理" and "用户管理", whose values are kept as they were.
    static bool isListed(QelMods mod, qint64 sid);
    // Indexes into aclList of the rows shown for the session's merchant.
    QList<int> listedRows() const;
    // The string the options make now.
    QString aclText() const;

    void onReady() override;
    void initData();
    // Inverts the option at this index of aclList.
    void onCheck(int index);
    // Stores the string (SetACL) and goes back to the staff list. The signed-in user's own new
    // rights apply to the session as soon as the backend has stored them.
    QCoro::Task<> onSave();

    // A box is checked otherwise than the rights as read or last stored.
    bool hasUnsavedChanges() const override;
    // Stores as "保存" does (and goes back to the staff list); false when refused.
    QCoro::Task<bool> saveChanges() override;
    // The boxes as read.
    void discardChanges() override { initData(); }
    // F5 has nothing to load again here.
    bool reloadsOnKey() const override { return false; }

private:
    QCoro::Task<bool> store();
    Flags checkedFlags() const;

    bool m_saving = false;
    Flags m_stored{}; // the rights as read or last stored
};
