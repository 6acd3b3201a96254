#pragma once

#include "models/logo_info.h"
#include "models/tree_view_controller.h"
#include "pages/pub/ad_list_controller.h"
#include "qcata.pb.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QString>

// The category screen: the three-level category tree, the editor of the selected category, and
// the selected category's ads. Every redraw uses the id "cata".
class CataController final : public AdListController {
    Q_OBJECT
public:
    explicit CataController(QObject *parent = nullptr);

    static inline const QString kRedraw = QStringLiteral("cata");
    // The deepest level; its categories take no sub-categories and can be quick entries.
    static constexpr int kMaxDepth = 3;

    QList<Node> cataTree;
    QHash<qint64, qcata::CataInfo> cataMap; // every category reached; kept while the screen lives
    TreeViewController treeCtrl;
    qint64 cataId = 0; // the selected category; 0 = none
    LogoInfo logo;     // its picture: bucket cata, named by id
    QString nameInput;
    bool nameChanged = false;
    bool logoChanged = false;
    bool hatChanged = false;
    bool statChanged = false;
    bool hatOn = false;
    qint64 statValue = 0;
    QList<qcata::AdItem> &ads = items;

    // Ids of categories the last load could not place in the tree (a missing parent or a cycle).
    QList<qint64> unplaced;

    void onReady() override;
    void onClose() override;
    void onKeyRefresh() override;

    // Loads the categories, builds the tree, and opens the selected category again.
    QCoro::Task<> initCata();
    // The nodes of the categories under parentId, in the records' order, depth first; every
    // category reached is kept in cataMap. A category already on the way down (a cycle) and one
    // with id 0 are left out.
    QList<Node> _makeTree(const QList<qcata::CataInfo> &records, qint64 parentId, int depth);

    // A tap on a category: selects it and loads its ads, as chooseCata; the selected one again is
    // shown afresh when it has no edits.
    QCoro::Task<> onSelectCata(qint64 id);
    // Selects the category, once the unsaved-changes guard agreed to drop the edits of the selected
    // one; true when it is the selected one then (its ads still loading). The selected category
    // again keeps its edits.
    QCoro::Task<bool> chooseCata(qint64 id);
    void onExpandCata(const QString &key, bool expanded);
    // Adds a root (sub false) or a sub-category of the selected one, then selects it.
    QCoro::Task<> onAddCata(bool sub);
    // Adds a category under parentId (0: a root) and selects it, once the guard agreed.
    QCoro::Task<> onAddCataTo(qint64 parentId);
    // Deletes the selected category.
    QCoro::Task<> onDelCata() { return onDelCataId(cataId); }
    // Deletes the category with this id; when it was the selected one, its parent is selected.
    QCoro::Task<> onDelCataId(qint64 id);
    void onChangeName(const QString &text);
    QCoro::Task<> onChangLogo();
    void onHat(bool on);
    void onBan(qint64 value);
    // Saves the pending edits of the selected category; true once stored.
    QCoro::Task<bool> onSaveCata();

    // The selected category (while it is in the tree) differs in name, icon, quick entry or status
    // from its record as loaded or last saved.
    bool hasUnsavedChanges() const override;
    QCoro::Task<bool> saveChanges() override { return onSaveCata(); }
    // The selected category's editor as stored.
    void discardChanges() override;

    QCoro::Task<> getAd(qint64 id);
    QCoro::Task<> onAdPub(int i) { return pubItem(i); }
    QCoro::Task<> onAdUp(int i) { return moveItem(i, -1); }
    QCoro::Task<> onAdDown(int i) { return moveItem(i, 1); }
    QCoro::Task<> onAdDel(int i) { return delItem(i); }
    QCoro::Task<> onAdDelKey(int i) { return delItemAsked(i); }
    QCoro::Task<> _saveAd() { return saveOrder(); }

    // The selected category's depth in the tree (1 for a root); 0 when it is not in the tree.
    int selectedDepth() const;
    bool anyChange() const { return nameChanged || logoChanged || hatChanged || statChanged; }
    // What the context menu offers besides adding a root and refreshing.
    bool canAddSub() const { return canAddSubTo(cataId); }
    bool canDelete() const { return cataId != 0; }
    // The category is in the tree above the deepest level.
    bool canAddSubTo(qint64 id) const;

protected:
    QCoro::Task<> itemsChanged() override;
    QCoro::Task<> orderStored() override;
    QString listId() const override { return kRedraw; }

private:
    // Shows the category in the editor as stored (showCata) and loads its ads.
    void showCata(qint64 id);
    QCoro::Task<> selectCata(qint64 id);
    // The editor's fields from the selected category's record; no edit pending.
    void fillEditor();
    QList<Node> makeLevel(const QList<qcata::CataInfo> &records, qint64 parentId, int depth, QList<qint64> &path);
    // Opens the selected category and the categories above it.
    void openSelected();
};
