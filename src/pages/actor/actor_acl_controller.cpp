/*
 * Turns one staff member's rights string into one check option per module, lets the page toggle
 * those options, and stores them again as a ":"-joined string through SetACL. initData fills
 * aclList and keeps a snapshot in m_stored, and hasUnsavedChanges compares the options with that
 * snapshot. Each save goes through store(), which refuses to start while another save is pending
 * and updates the snapshot only after the backend accepts the string.
 */
#include "pages/actor/actor_acl_controller.h"

#include "api/fail_text.h"
#include "api/qel_shop.h"
#include "i18n/fixed_texts.h"
#include "models/pb_variant.h"
#include "services/loading.h"
#include "services/navigation.h"
#include "services/session.h"

#include <QPointer>
#include <QStringTokenizer>

namespace {

const QString kGranted = QStringLiteral("1");
const QString kDenied = QStringLiteral("0");

} // namespace

ActorAclController::ActorAclController(const QVariantMap &args, QObject *parent) : Controller(parent)
{
    const QVariant given = args.value(QStringLiteral("actor"));
    if (given.canConvert<qshop::ActorItem>())
        actor = given.value<qshop::ActorItem>();
}

ActorAclController::Flags ActorAclController::readAcl(const QString &acl)
{
    // Only the first parts are read, so a string of any length costs one count of its colons.
    Flags flags{};
    // Fewer than kCount - 1 colons means fewer than kCount parts. For example, "1:1" has one
    // colon, so every flag stays false.
    if (acl.count(QLatin1Char(':')) < QelModsInfo::kCount - 1)
        return flags;
    int i = 0;
    for (const QStringView part : QStringTokenizer(acl, u':')) {
        if (i == QelModsInfo::kCount)
            break;
        // Only a part that is exactly "1" grants the right; " 1", "2" or an empty part counts as
        // denied.
        flags[size_t(i++)] = part == kGranted;
    }
    return flags;
}

bool ActorAclController::isWellFormed(const QString &acl)
{
    // An empty string is accepted as "no rights", and readAcl already reads it as all false.
    if (acl.isEmpty())
        return true;
    if (acl.count(QLatin1Char(':')) != QelModsInfo::kCount - 1)
        return false;
    for (const QStringView part : QStringTokenizer(acl, u':'))
        if (part != kGranted && part != kDenied)
            return false;
    return true;
}

bool ActorAclController::isListed(QelMods mod, qint64 sid)
{
    // A merchant session (sid other than 0) hides the dash, hall and user modules.
    return sid == 0 || (mod != QelMods::dash && mod != QelMods::hall && mod != QelMods::user);
}

QList<int> ActorAclController::listedRows() const
{
    const qint64 sid = Session::to().sid();
    QList<int> rows;
    for (int i = 0; i < aclList.size(); ++i)
        if (isListed(aclList[i].module, sid))
            rows << i;
    return rows;
}

QString ActorAclController::aclText() const
{
    QStringList parts;
    // Every option is joined, including hidden ones, so a merchant's hidden modules keep the
    // values read from the stored string. When that string was too short, those values are false.
    for (const AclOption &o : aclList)
        parts << (o.checked ? kGranted : kDenied);
    return parts.join(QLatin1Char(':'));
}

void ActorAclController::onReady()
{
    initData();
}

void ActorAclController::initData()
{
    aclList.clear();
    const Flags flags = readAcl(qstr(actor.acl()));
    // This snapshot is the baseline that hasUnsavedChanges compares against.
    m_stored = flags;
    for (QelMods mod : QelModsInfo::all())
        aclList << AclOption{mod, flags[size_t(QelModsInfo::index(mod))], fixedText(QelModsInfo::label(mod))};
    update({QStringLiteral("acl")});
}

void ActorAclController::onCheck(int index)
{
    // An index outside aclList is ignored.
    if (index < 0 || index >= aclList.size())
        return;
    aclList[index].checked = !aclList[index].checked;
    update({QStringLiteral("acl")});
}

ActorAclController::Flags ActorAclController::checkedFlags() const
{
    Flags flags{};
    for (const AclOption &o : aclList)
        flags[size_t(QelModsInfo::index(o.module))] = o.checked;
    return flags;
}

bool ActorAclController::hasUnsavedChanges() const
{
    // Before initData has run, the list is empty and there is nothing to save.
    return !aclList.isEmpty() && checkedFlags() != m_stored;
}

QCoro::Task<bool> ActorAclController::saveChanges()
{
    const bool stored = co_await store();
    co_return stored;
}

QCoro::Task<> ActorAclController::onSave()
{
    co_await store();
}

QCoro::Task<bool> ActorAclController::store()
{
    QPointer<ActorAclController> self(this);
    // A second save while one is pending returns false without sending anything.
    if (m_saving)
        co_return false;
    m_saving = true;
    // The string and flags are captured before the await, so boxes toggled during the request are
    // not recorded as stored.
    const QString acl = aclText();
    const Flags flags = checkedFlags();
    const bool own = actor.uid() == Session::to().uid();
    qshop::SetStrReq req;
    req.set_id(actor.id());
    req.set_key("ACL");
    req.set_value(pbstr(acl));
    auto reply = co_await QelShop::to().setACL(req);
    // One's own rights take effect at once, whether or not this page is still open; a refused
    // store changes nothing.
    if (own && reply.ok() && reply->code() == 0)
        Session::to().setAcl(acl);
    // The controller may be destroyed while the request is awaited. From here on, members are only
    // touched if it still exists.
    if (!self)
        co_return false;
    m_saving = false;
    if (const Failure failure = failureOf(reply, FailForm::serverCode())) {
        // Silent failures, as failureOf classifies them, get no toast.
        if (!failure.silent())
            Loading::toast(fixedText("保存失败"));
        co_return false;
    }
    // The actor keeps the stored string, so a later initData or discardChanges reads what was
    // saved.
    actor.set_acl(pbstr(acl));
    m_stored = flags;
    Loading::toast(fixedText("保存成功"));
    Navigation::to().offAllNamed(QStringLiteral("/index"), {}, kNavId);
    co_return true;
}
