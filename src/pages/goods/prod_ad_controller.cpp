/*
 * Manages the project's promotion tab: the category tree read from the backend, the project's
 * category tags (cataAd), its home-page slot tags (HomeSlot), and their pictures in the "qeltag"
 * bucket. reload reads categories, then tags. getTags puts a tag into a slot when slotOf matches
 * it, else into cataAd, and reselects the previously selected tag by id. Adding, deleting or
 * retyping a tag calls the backend and then reloads the tags; deleting also removes the tag's
 * picture file. A load counter drops tag replies from a request older than the latest one.
 */
#include "pages/goods/prod_ad_controller.h"

#include "api/fail_text.h"
#include "api/qel_cata.h"
#include "i18n/fixed_texts.h"
#include "services/loading.h"
#include "utils/file_util.h"

#include <QHash>
#include <QPointer>
#include <QSet>

namespace {

const QString kTagBucket = QStringLiteral("qeltag");

// Picture file of a tag: id 17 gives "17.jpg".
QString tagFile(qint64 id)
{
    return QString::number(id) + QStringLiteral(".jpg");
}

// Builds the children of parentId in record order. path holds the ids on the branch being built,
// so a record whose id is already above it (its own parent, or a repeated id listed under itself)
// is skipped instead of recursing without end.
QList<Node> buildLevel(const QList<qcata::CataInfo> &records, const QHash<qint64, QList<int>> &byParent,
                       qint64 parentId, int depth, QSet<qint64> &path)
{
    QList<Node> nodes;
    for (int index : byParent.value(parentId)) {
        const qcata::CataInfo &record = records[index];
        if (path.contains(record.id()))
            continue;
        path.insert(record.id());
        QList<Node> children = buildLevel(records, byParent, record.id(), depth + 1, path);
        path.remove(record.id());
        Node node;
        node.key = QString::number(record.id());
        node.label = qstr(record.alias());
        node.data = depth;
        // Only nodes with children are parents and get the open-folder icon; a leaf with non-zero
        // hat gets the special folder icon.
        node.parent = !children.isEmpty();
        node.icon = node.parent ? TreeIcons::folderOpen
                                : (record.hat() != 0 ? TreeIcons::folderSpecial : TreeIcons::folder);
        node.children = std::move(children);
        nodes.append(std::move(node));
    }
    return nodes;
}

// Gathers every key in the tree so getCata can tell which records were never placed.
void collectKeys(const QList<Node> &nodes, QSet<QString> &keys)
{
    for (const Node &node : nodes) {
        keys.insert(node.key);
        collectKeys(node.children, keys);
    }
}

} // namespace

ProdAdController::ProdAdController(qint64 projectId, QObject *parent)
    : Controller(parent), idText(QString::number(projectId))
{
}

QList<Node> ProdAdController::makeTree(const QList<qcata::CataInfo> &records, qint64 parentId, int depth)
{
    // Maps a parent id to the indexes of its records in backend order, so each level keeps that
    // order.
    QHash<qint64, QList<int>> byParent;
    for (int i = 0; i < records.size(); ++i)
        byParent[records[i].parentid()].append(i);
    // The parent itself counts as on the way down: a record that is its own parent (id 0 among the
    // roots, say) is not taken again below itself.
    QSet<qint64> path{parentId};
    return buildLevel(records, byParent, parentId, depth, path);
}

const qcata::TagItem *ProdAdController::selectedTag() const
{
    // nullptr when cataAd is empty or the index is out of range; clearTags resets the index to 0
    // even with no tags.
    return selectedAd >= 0 && selectedAd < cataAd.size() ? &cataAd[selectedAd] : nullptr;
}

ProdAdController::HomeSlot *ProdAdController::slotOfCid(qint64 cid)
{
    for (HomeSlot *slot : homeSlots())
        if (slot->cid == cid)
            return slot;
    return nullptr;
}

ProdAdController::HomeSlot *ProdAdController::slotOf(const qcata::TagItem &tag)
{
    // Only tags of kind kAdKind can belong to a slot; any other tag stays a category tag.
    return tag.tp() == kAdKind ? slotOfCid(tag.cid()) : nullptr;
}

int ProdAdController::selectedDepth() const
{
    const std::optional<Node> node = treeCtrl.selectedNode();
    // -1 with no selection; the node's data is the depth set by buildLevel.
    return node ? int(node->data) : -1;
}

void ProdAdController::onReady()
{
    reload();
}

void ProdAdController::onKeyRefresh()
{
    reload();
}

QCoro::Task<> ProdAdController::reload()
{
    QPointer<ProdAdController> self(this);
    co_await getCata();
    if (!self)
        co_return;
    co_await getTags();
}

QCoro::Task<> ProdAdController::getCata()
{
    QPointer<ProdAdController> self(this);
    const qcata::CataReq req;
    auto reply = co_await QelCata::to().getCata(req);
    if (!self)
        co_return;
    if (const Failure f = failureOf(reply, FailForm::op(fixedText("获取分类数据失败")))) {
        Loading::toast(f);
        co_return;
    }
    const QList<qcata::CataInfo> records(reply->data().begin(), reply->data().end());
    cataTree = makeTree(records);
    // A fresh tree controller replaces the old one, dropping the previous selection and expanded
    // nodes.
    TreeViewController tree;
    tree.children = cataTree;
    treeCtrl = tree;

    QSet<QString> placed;
    collectKeys(cataTree, placed);
    unplaced.clear();
    // Records not reached from the root are collected; the toast lists at most ten ids, so 12
    // unplaced show ten ids then "…".
    for (const qcata::CataInfo &record : records)
        if (!placed.contains(QString::number(record.id())))
            unplaced.append(record.id());
    update({kRedraw});
    if (!unplaced.isEmpty()) {
        QStringList ids;
        for (int i = 0; i < unplaced.size() && i < 10; ++i)
            ids.append(QString::number(unplaced[i]));
        if (unplaced.size() > 10)
            ids.append(QStringLiteral("…"));
        Loading::toast(fixedText("分类数据有误, 未能显示的分类: ") + ids.join(QStringLiteral(", ")));
    }
}

void ProdAdController::clearTags()
{
    cataAd.clear();
    selectedAd = 0;
    cataAdOn = false;
    adPic = LogoInfo(QelOss::tag, 0);
    for (HomeSlot *slot : homeSlots()) {
        slot->on = false;
        slot->id = 0;
        slot->pic = LogoInfo(QelOss::tag, 0);
    }
}

QCoro::Task<> ProdAdController::getTags()
{
    QPointer<ProdAdController> self(this);
    // Each request takes the next number; a reply whose number is no longer the latest is dropped,
    // so an older answer cannot overwrite a newer list.
    const int load = ++m_tagLoads;
    // Read before the await so the selection survives the reload.
    const qint64 keptId = selectedTag() ? selectedTag()->id() : 0;
    qcata::TagReq req;
    req.set_tp(0);
    req.set_oid(projectId());
    req.set_otp(kProjectKind);
    auto reply = co_await QelCata::to().getTags(req);
    if (!self || load != m_tagLoads)
        co_return;
    // Counts every reply still current, including failures and code 4.
    ++tagsAnswered;
    // Code 4: the project has no tag at all.
    if (reply.ok() && reply->code() == 4) {
        clearTags();
        update({kRedraw});
        co_return;
    }
    if (const Failure f = failureOf(reply, FailForm::op(fixedText("获取数据失败")))) {
        // What is shown stays; F5 tries again.
        Loading::toast(f);
        co_return;
    }
    clearTags();
    for (const qcata::TagItem &tag : reply->data()) {
        if (HomeSlot *slot = slotOf(tag)) {
            if (slot->on)
                continue; // a second tag of the same slot: the first one counts
            slot->on = true;
            slot->id = tag.id();
            slot->pic = tagPicture(tag.id());
        } else {
            cataAd.append(tag);
        }
    }
    if (!cataAd.isEmpty()) {
        // A kept id not found, or 0, leaves index 0, the first tag.
        int index = 0;
        for (int i = 0; i < cataAd.size(); ++i)
            if (cataAd[i].id() == keptId)
                index = i;
        onSelectAd(index);
    }
    update({kRedraw});
}

void ProdAdController::onSelectAd(int index)
{
    if (index < 0 || index >= cataAd.size())
        return;
    selectedAd = index;
    // cataAdOn mirrors whether the selected category tag is of the advertised kind.
    cataAdOn = cataAd[index].tp() == kAdKind;
    adPic = tagPicture(cataAd[index].id());
    update({kRedraw});
}

QCoro::Task<bool> ProdAdController::_onAddTag(qint64 cid, qint64 kind)
{
    QPointer<ProdAdController> self(this);
    Loading::Busy busy = Loading::busy();
    qcata::TagInfo req;
    req.set_tp(kind);
    req.set_cid(cid);
    req.set_oid(projectId());
    req.set_otp(kProjectKind);
    auto reply = co_await QelCata::to().addTag(req);
    if (!self)
        co_return false;
    // Transport failures show only when failureOf yields one.
    if (!reply.ok()) {
        if (const Failure f = failureOf(reply, FailForm::server()))
            busy.fail(f);
        co_return false;
    }
    // A refusal changes nothing on the tab and says nothing.
    if (reply->code() != 0)
        co_return false;
    // Tags are reloaded before returning true, so onAddCata finds the new tag in cataAd.
    co_await getTags();
    co_return true;
}

QCoro::Task<bool> ProdAdController::_onDelTag(qint64 id)
{
    QPointer<ProdAdController> self(this);
    Loading::Busy busy = Loading::busy();
    qcata::IDReq req;
    req.set_id(id);
    auto reply = co_await QelCata::to().delTag(req);
    if (!self)
        co_return false;
    if (const Failure f = failureOf(reply, FailForm::opMsg(fixedText("删除标签失败")))) {
        busy.fail(f);
        co_return false;
    }
    // Gone from the backend: gone here too, even when the reload below fails.
    for (HomeSlot *slot : homeSlots()) {
        if (slot->on && slot->id == id) {
            slot->on = false;
            slot->id = 0;
            slot->pic = LogoInfo(QelOss::tag, 0);
        }
    }
    update({kRedraw});
    // After the local update the tag's picture file is removed from the bucket and the list read
    // again.
    co_await FileUtil::rmMio(kTagBucket, tagFile(id));
    if (!self)
        co_return true;
    co_await getTags();
    co_return true;
}

QCoro::Task<> ProdAdController::onSetSlot(qint64 cid)
{
    const HomeSlot *slot = slotOfCid(cid);
    if (!slot)
        co_return;
    // A slot that is on loses its tag; one that is off gets a new tag of kind kAdKind for cid.
    if (slot->on)
        co_await _onDelTag(slot->id);
    else
        co_await _onAddTag(cid, kAdKind);
}

QCoro::Task<> ProdAdController::onDelAd(int index)
{
    if (index < 0 || index >= cataAd.size())
        co_return;
    const qint64 id = cataAd[index].id();
    co_await _onDelTag(id);
}

QCoro::Task<> ProdAdController::onSetCataAd()
{
    const qcata::TagItem *tag = selectedTag();
    if (!tag)
        co_return;
    QPointer<ProdAdController> self(this);
    const qint64 id = tag->id();
    // Flips the selected tag's TP between kAdKind and 0; turning it off also removes its picture
    // file after the local update.
    const bool turningOn = !cataAdOn;
    Loading::Busy busy = Loading::busy();
    qcata::SetIntReq req;
    req.set_id(id);
    req.set_key("TP");
    req.set_value(turningOn ? kAdKind : 0);
    auto reply = co_await QelCata::to().setTagInt(req);
    if (!self)
        co_return;
    if (const Failure f = failureOf(reply, FailForm::op(fixedText("保存分类标签失败")))) {
        busy.end();
        Loading::toast(f);
        co_return;
    }
    busy.end();
    // The list may have been loaded again meanwhile: the tag is found by its id.
    for (int i = 0; i < cataAd.size(); ++i) {
        if (cataAd[i].id() != id)
            continue;
        cataAd[i].set_tp(turningOn ? kAdKind : 0);
        if (i == selectedAd)
            cataAdOn = turningOn;
    }
    update({kRedraw});
    if (!turningOn)
        co_await FileUtil::rmMio(kTagBucket, tagFile(id));
}

QCoro::Task<> ProdAdController::changePicture(Picture which)
{
    QPointer<ProdAdController> self(this);
    // Re-evaluated after each await because getTags can replace the slot and adPic objects
    // meanwhile; Picture::ad falls through to adPic, which crops at 3.0 while slots use their own
    // ratio.
    const auto target = [this, which]() -> LogoInfo & {
        switch (which) {
        case Picture::banner:
            return banner.pic;
        case Picture::quick2:
            return quick2.pic;
        case Picture::quick8:
            return quick8.pic;
        case Picture::ad:
            break;
        }
        return adPic;
    };
    const double ratio = which == Picture::banner ? banner.ratio
                         : which == Picture::quick2 ? quick2.ratio
                         : which == Picture::quick8 ? quick8.ratio
                                                    : 3.0;
    const qint64 tagId = target().id;
    // Only a tag that exists has a picture: a slot that is on, an advertised category.
    if (tagId == 0 || (which == Picture::ad && !cataAdOn))
        co_return;
    const bool picked = co_await target().changeFile();
    // If the target now belongs to another tag after a reload, the flow stops.
    if (!self || !picked || target().id != tagId)
        co_return;
    const bool cropped = co_await target().openCropper(ratio);
    if (!self || target().id != tagId)
        co_return;
    if (!cropped) {
        // Left without cropping: the stored picture stays.
        target() = tagPicture(tagId);
        update({kRedraw});
        co_return;
    }
    update({kRedraw});
    Loading::Busy busy = Loading::busy(fixedText("上传图片..."));
    const int code = co_await target().upload();
    if (!self)
        co_return;
    // Same success codes as uploadDone in the editor: stored, or nothing to send.
    if (code != FileUtil::kStored && code != LogoInfo::kNothingToUpload) {
        busy.error(fixedText("上传图片失败") + QStringLiteral(":(") + QString::number(code) + QStringLiteral(")"));
        // Nothing waits for a later save here: the stored picture shows again.
        if (target().id == tagId)
            target() = tagPicture(tagId);
        update({kRedraw});
        co_return;
    }
    busy.success();
    update({kRedraw});
}

QCoro::Task<> ProdAdController::onAddCata()
{
    if (!canAddCata())
        co_return;
    QPointer<ProdAdController> self(this);
    // The node key is the category id as decimal text, as buildLevel set it.
    const qint64 cid = treeCtrl.selectedKey->toLongLong();
    const bool added = co_await _onAddTag(cid, 0);
    if (!self || !added)
        co_return;
    // After the reload the first category tag for that cid becomes selected.
    for (int i = 0; i < cataAd.size(); ++i) {
        if (cataAd[i].cid() == cid) {
            onSelectAd(i);
            break;
        }
    }
}

void ProdAdController::onNodeTap(const QString &key)
{
    treeCtrl = treeCtrl.copyWith(std::nullopt, key);
    update({kRedraw});
}

void ProdAdController::onExpandCity(const QString &key, bool expanded)
{
    Q_UNUSED(expanded) // the stored node flips
    treeCtrl = treeCtrl.copyWith(treeCtrl.toggleNode(key));
    update({kRedraw});
}
