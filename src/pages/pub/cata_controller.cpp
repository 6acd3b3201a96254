/*
 * Drives the category screen. initCata loads the category records, builds the tree with makeLevel
 * (filling cataMap as it goes), reopens the selected category and reports records it could not
 * place. Selecting a category goes through the unsaved-changes guard; showCata then fills the
 * editor from cataMap, and getAd loads that category's ads into the shared list. Edits only set
 * the pending fields and their change flags, and onSaveCata uploads a picked logo before writing
 * the changed fields.
 */
#include "pages/pub/cata_controller.h"

#include "api/fail_text.h"
#include "api/qel_cata.h"
#include "controllers/unsaved_guard.h"
#include "i18n/fixed_texts.h"
#include "services/loading.h"
#include "i18n/translation.h"
#include "utils/file_util.h"

#include <QDateTime>
#include <QPointer>
#include <QSet>

namespace {

// Depth-first search. On true, path holds the keys from the root down to key, key included; on
// false, path is left as it came in. Example: key 7 under 3 under 1 gives 1, 3, 7.
bool findPath(const QList<Node> &nodes, const QString &key, QStringList &path)
{
    for (const Node &node : nodes) {
        path.append(node.key);
        if (node.key == key || findPath(node.children, key, path))
            return true;
        path.removeLast();
    }
    return false;
}

// Every key in the tree at any depth; initCata compares these with the records to find the ones
// left out.
void collectKeys(const QList<Node> &nodes, QSet<QString> &keys)
{
    for (const Node &node : nodes) {
        keys.insert(node.key);
        collectKeys(node.children, keys);
    }
}

} // namespace

CataController::CataController(QObject *parent)
    : AdListController({fixedText("上线操作失败"), fixedText("删除数据失败"), fixedText("更新数据失败")}, parent),
      logo(QelOss::cata, 0)
{
}

void CataController::onReady()
{
    initCata();
}

void CataController::onClose()
{
    nameInput.clear();
}

void CataController::onKeyRefresh()
{
    // F5: the tree, the selected category as stored now and its ads.
    [](QPointer<CataController> self) -> QCoro::Task<> {
        // self is a QPointer taken by value, so after each await the coroutine checks its own copy
        // instead of a dangling this.
        co_await self->initCata();
        if (!self || self->cataId == 0)
            co_return;
        if (!self->hasUnsavedChanges()) {
            self->fillEditor();
            self->update({kRedraw});
        }
        co_await self->getAd(self->cataId);
    }(this);
}

QCoro::Task<> CataController::initCata()
{
    QPointer<CataController> self(this);
    qcata::CataReq req;
    req.set_tp(1);
    auto reply = co_await QelCata::to().getCata(req);
    if (!self)
        co_return;
    if (const Failure f = failureOf(reply, FailForm::op(fixedText("获取数据失败")))) {
        Loading::toast(f);
        co_return;
    }
    const QList<qcata::CataInfo> records(reply->data().begin(), reply->data().end());
    // The roots are the records with parent id 0, at depth 1.
    cataTree = _makeTree(records, 0, 1);
    // A fresh controller drops the old expansion state; openSelected then expands only the way
    // down to the selected category.
    treeCtrl = TreeViewController();
    treeCtrl.children = cataTree;
    if (cataId != 0)
        treeCtrl.selectedKey = QString::number(cataId);
    openSelected();

    QSet<QString> placed;
    collectKeys(cataTree, placed);
    unplaced.clear();
    // A record is unplaced when its parent is missing, when it lies on a cycle, or when its id is
    // 0.
    for (const qcata::CataInfo &record : records)
        if (!placed.contains(QString::number(record.id())))
            unplaced.append(record.id());
    update({kRedraw});
    // At most ten ids are listed, and an ellipsis marks that there are more.
    if (!unplaced.isEmpty()) {
        QStringList ids;
        for (int i = 0; i < unplaced.size() && i < 10; ++i)
            ids.append(QString::number(unplaced[i]));
        if (unplaced.size() > 10)
            ids.append(QStringLiteral("…"));
        Loading::toast(fixedText("分类数据有误, 未能显示的分类: ") + ids.join(QStringLiteral(", ")));
    }
}

QList<Node> CataController::_makeTree(const QList<qcata::CataInfo> &records, qint64 parentId, int depth)
{
    QList<qint64> path;
    return makeLevel(records, parentId, depth, path);
}

QList<Node> CataController::makeLevel(const QList<qcata::CataInfo> &records, qint64 parentId, int depth,
                                      QList<qint64> &path)
{
    QList<Node> nodes;
    for (const qcata::CataInfo &record : records) {
        // Id 0 stands for "no parent"; an id already on the way down would never end.
        if (record.parentid() != parentId || record.id() == 0 || path.contains(record.id()))
            continue;
        // Only placed records are added here, and entries from earlier loads stay in the map.
        cataMap.insert(record.id(), record);
        path.append(record.id());
        QList<Node> children = makeLevel(records, record.id(), depth + 1, path);
        path.removeLast();
        Node node;
        node.key = QString::number(record.id());
        node.label = QString::fromStdString(record.alias());
        node.data = depth;
        // A node counts as a parent only when it actually has children; a childless node gets the
        // special folder icon when its hat is nonzero.
        node.parent = !children.isEmpty();
        node.icon = node.parent ? TreeIcons::folderOpen : (record.hat() != 0 ? TreeIcons::folderSpecial : TreeIcons::folder);
        node.children = std::move(children);
        nodes.append(std::move(node));
    }
    return nodes;
}

void CataController::openSelected()
{
    if (cataId == 0)
        return;
    QStringList path;
    if (!findPath(treeCtrl.children, QString::number(cataId), path))
        return;
    // Every node on the way down is expanded, the selected one included; nodes that are already
    // open are left as they are.
    for (const QString &key : std::as_const(path)) {
        const std::optional<Node> node = treeCtrl.getNode(key);
        if (node && !node->expanded)
            treeCtrl.children = treeCtrl.updateNode(key, node->copyWith(std::nullopt, true));
    }
}

QCoro::Task<> CataController::onSelectCata(qint64 id)
{
    // The selected category again (the first click of a double click, say) keeps its edits.
    if (id == 0 || (id == cataId && hasUnsavedChanges()))
        co_return;
    QPointer<CataController> self(this);
    // A selected category without edits also gets here and passes on to selectCata, which refills
    // its editor and reloads its ads.
    const bool free = co_await UnsavedGuard::mayLeave(this);
    if (self && free)
        co_await selectCata(id);
}

QCoro::Task<bool> CataController::chooseCata(qint64 id)
{
    if (id == 0)
        co_return false;
    if (id == cataId)
        co_return true;
    QPointer<CataController> self(this);
    const bool free = co_await UnsavedGuard::mayLeave(this);
    if (!self || !free)
        co_return false;
    showCata(id);
    getAd(id); // the ads follow
    co_return true;
}

void CataController::fillEditor()
{
    // For an unknown id, value returns a default record, so the editor then shows an empty name,
    // hat off and stat 0.
    const qcata::CataInfo info = cataMap.value(cataId);
    nameInput = QString::fromStdString(info.alias());
    logo = LogoInfo(QelOss::cata, cataId);
    hatOn = info.hat() > 0;
    statValue = info.stat();
    nameChanged = logoChanged = hatChanged = statChanged = false;
}

void CataController::showCata(qint64 id)
{
    cataId = id;
    treeCtrl = treeCtrl.copyWith(std::nullopt, QString::number(id));
    fillEditor();
    update({kRedraw});
}

QCoro::Task<> CataController::selectCata(qint64 id)
{
    QPointer<CataController> self(this);
    showCata(id);
    // getAd may return without redrawing (on a failure, or when another category was selected
    // meanwhile); this redraw runs in every case once the ads call is over.
    co_await getAd(id);
    if (!self)
        co_return;
    update({kRedraw});
}

bool CataController::hasUnsavedChanges() const
{
    // A category no longer in the tree (deleted) has nothing left to save.
    if (cataId == 0 || !cataMap.contains(cataId) || !treeCtrl.getNode(QString::number(cataId)))
        return false;
    const qcata::CataInfo &stored = cataMap[cataId];
    // The name is compared trimmed, so trailing spaces alone do not count as a change; the logo
    // counts once a picture is picked, whatever logoChanged says.
    return nameInput.trimmed() != QString::fromStdString(stored.alias()) || logo.isPicked() ||
           hatOn != (stored.hat() > 0) || statValue != stored.stat();
}

void CataController::discardChanges()
{
    if (cataId == 0)
        return;
    fillEditor();
    update({kRedraw});
}

void CataController::onExpandCata(const QString &key, bool expanded)
{
    Q_UNUSED(expanded) // the stored node flips
    if (key == QLatin1String("0"))
        return;
    treeCtrl = treeCtrl.copyWith(treeCtrl.toggleNode(key));
    update({kRedraw});
}

QCoro::Task<> CataController::onAddCata(bool sub)
{
    // A sub-category needs a selected category above the deepest level; canAddSubTo also refuses
    // id 0.
    if (sub && !canAddSub())
        co_return;
    co_await onAddCataTo(sub ? cataId : 0);
}

QCoro::Task<> CataController::onAddCataTo(qint64 parentId)
{
    if (parentId != 0 && !canAddSubTo(parentId))
        co_return;
    QPointer<CataController> self(this);
    // The new category is selected afterwards: the edits of the selected one go first.
    const bool free = co_await UnsavedGuard::mayLeave(this);
    if (!self || !free)
        co_return;
    qcata::CataInfo req;
    req.set_parentid(parentId);
    req.set_alias("新增节点");
    auto reply = co_await QelCata::to().addCata(req);
    if (!self)
        co_return;
    if (const Failure f = failureOf(reply, FailForm::op(fixedText("添加分类失败")))) {
        Loading::toast(f);
        co_return;
    }
    // The answer's data is parsed as the new id after the reload; an id that does not parse, or is
    // not positive, leaves the selection as it was.
    const QString data = QString::fromStdString(reply->data());
    // The reload comes first, so the new category is in cataMap and in the tree before selectCata
    // fills the editor.
    co_await initCata();
    if (!self)
        co_return;
    bool ok = false;
    const qint64 id = data.toLongLong(&ok);
    if (ok && id > 0)
        co_await selectCata(id);
}

QCoro::Task<> CataController::onDelCataId(qint64 id)
{
    if (id == 0)
        co_return;
    QPointer<CataController> self(this);
    // Looked up before deleting; this is 0 when the id is unknown or a root.
    const qint64 parentId = cataMap.value(id).parentid();
    qcata::IDReq req;
    req.set_id(id);
    auto reply = co_await QelCata::to().delCata(req);
    if (!self)
        co_return;
    if (const Failure f = failureOf(reply, FailForm::op(fixedText("删除分类失败")))) {
        Loading::toast(f);
        co_return;
    }
    co_await initCata();
    // Deleting a category other than the selected one leaves the editor alone.
    if (!self || id != cataId)
        co_return;
    // The edits of the deleted category go with it.
    fillEditor();
    update({kRedraw});
    // For a deleted root, nothing else is selected: cataId keeps the deleted id, which
    // hasUnsavedChanges treats as having nothing to save because it is gone from the tree.
    if (parentId != 0)
        co_await selectCata(parentId);
}

void CataController::onChangeName(const QString &text)
{
    nameInput = text;
    // Compared untrimmed, unlike hasUnsavedChanges, so a name that differs only in spaces is still
    // marked changed and is sent trimmed.
    nameChanged = text != QString::fromStdString(cataMap.value(cataId).alias());
    update({kRedraw});
}

QCoro::Task<> CataController::onChangLogo()
{
    if (cataId == 0)
        co_return;
    QPointer<CataController> self(this);
    // Only a picked file leads on to the square (1.0) cropper and marks the logo changed.
    const bool picked = co_await logo.changeFile();
    if (!self || !picked)
        co_return;
    co_await logo.openCropper(1.0);
    if (!self)
        co_return;
    logoChanged = true;
    update({kRedraw});
}

void CataController::onHat(bool on)
{
    hatOn = on;
    // hat is stored as a time in seconds (see onSaveCata), so only on or off is compared.
    hatChanged = on != (cataMap.value(cataId).hat() > 0);
    update({kRedraw});
}

void CataController::onBan(qint64 value)
{
    statValue = value;
    statChanged = value != cataMap.value(cataId).stat();
    update({kRedraw});
}

QCoro::Task<bool> CataController::onSaveCata()
{
    if (!anyChange())
        co_return true;
    QPointer<CataController> self(this);
    Loading::Busy busy = Loading::busy();
    const QString failOp = fixedText("保存分类失败");
    // cataId is copied because the awaits below may let the selection change.
    const qint64 id = cataId;
    if (!cataMap.contains(id)) {
        busy.error(failOp + QStringLiteral(":") + fixedText("分类不存在"));
        co_return false;
    }
    const bool fields = nameChanged || hatChanged || statChanged;
    if (nameChanged && nameInput.trimmed().isEmpty()) {
        busy.error(failOp + QStringLiteral(":") + fixedText("分类名称不能为空"));
        co_return false;
    }
    if (logoChanged) {
        // The upload runs before the fields are written; kNothingToUpload counts as success, just
        // like a stored file.
        const int code = co_await logo.upload();
        if (!self)
            co_return false;
        if (code != FileUtil::kStored && code != LogoInfo::kNothingToUpload) {
            // Nothing else is saved: the picture stays pending and the next save sends it all again.
            busy.error(trText(QStringLiteral("botton_save_fail")) + QStringLiteral(":") +
                       fixedText("图片上传失败") + QStringLiteral("(") + QString::number(code) +
                       QStringLiteral(")"));
            co_return false;
        }
        // Redrawn right after the upload, so the new picture shows even when no field change
        // follows.
        update({kRedraw});
    }
    if (!fields) {
        busy.success();
        co_return true;
    }
    qcata::CataInfo info = cataMap.value(id);
    if (nameChanged)
        info.set_alias(nameInput.trimmed().toStdString());
    if (hatChanged)
        info.set_hat(hatOn ? QDateTime::currentSecsSinceEpoch() : 0);
    if (statChanged)
        info.set_stat(statValue);
    busy.setText(fixedText("保存分类..."));
    auto reply = co_await QelCata::to().setCata(info);
    if (!self)
        co_return false;
    if (const Failure f = failureOf(reply, FailForm::op(failOp).thrown(QStringLiteral("botton_save_fail")))) {
        busy.fail(f);
        co_return false;
    }
    // The stored record is what was sent, so later edits compare with it.
    cataMap.insert(id, info);
    busy.success();
    // Labels and icons follow the name and the quick entry.
    if (nameChanged || hatChanged)
        co_await initCata();
    co_return true;
}

QCoro::Task<> CataController::getAd(qint64 id)
{
    QPointer<CataController> self(this);
    qcata::GetAdReq req;
    req.set_tp(1);
    req.set_cid(id);
    req.set_otp(4);
    req.set_pub(1);
    auto reply = co_await QelCata::to().getAd(req);
    if (!self || id != cataId) // an answer for a category no longer selected
        co_return;
    if (const Failure f = failureOf(reply, FailForm::op(fixedText("获取数据失败")))) {
        Loading::toast(f);
        co_return;
    }
    setItems(QList<qcata::AdItem>(reply->data().begin(), reply->data().end()));
    update({kRedraw});
}

int CataController::selectedDepth() const
{
    const std::optional<Node> node = treeCtrl.selectedNode();
    return node ? int(node->data) : 0;
}

bool CataController::canAddSubTo(qint64 id) const
{
    if (id == 0)
        return false;
    const std::optional<Node> node = treeCtrl.getNode(QString::number(id));
    // Example: depths 1 and 2 may take sub-categories, but depth 3 (kMaxDepth) may not; the data >
    // 0 test also refuses a node without a depth.
    return node && node->data > 0 && node->data < kMaxDepth;
}

QCoro::Task<> CataController::itemsChanged()
{
    co_await getAd(cataId);
}

QCoro::Task<> CataController::orderStored()
{
    QPointer<CataController> self(this);
    // Storing the order reloads the category tree, not the ads, which are already in their new
    // order locally; the redraw follows only if the controller survived.
    co_await initCata();
    if (self)
        update({kRedraw});
}
