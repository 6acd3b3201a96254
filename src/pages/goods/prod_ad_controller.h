#pragma once

#include "models/logo_info.h"
#include "models/tree_view_controller.h"
#include "controllers/controller.h"
#include "qcata.pb.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <array>

// The project editor's promotion tab: the categories the project is listed in (each may carry the
// category's advertisement) and the three home-page slots it may be nominated for. Everything is a
// placement tag of the project (OTP 4); pictures are the fixed-name objects of bucket tag, uploaded
// as soon as they are cropped. Every redraw uses the id "prod_ad".
class ProdAdController final : public Controller {
    Q_OBJECT
public:
    static inline const QString kRedraw = QStringLiteral("prod_ad");
    static constexpr qint64 kProjectKind = 4; // OTP of a project's tags
    static constexpr qint64 kAdKind = 2;      // TP of a home-page slot or an advertised category
    // The depth (a root is 0) of the categories a project can be listed in.
    static constexpr int kListedDepth = 2;

    // One home-page slot: the tag that nominates the project for it, when there is one.
    struct HomeSlot {
        qint64 cid = 0;    // 10, 20 or 80
        double ratio = 1;  // width : height of its picture
        bool on = false;   // the project holds the slot's tag
        qint64 id = 0;     // that tag's id
        LogoInfo pic{QelOss::tag, 0};
    };

    explicit ProdAdController(qint64 projectId, QObject *parent = nullptr);

    QString idText;
    QList<Node> cataTree;
    TreeViewController treeCtrl;
    QList<qcata::TagItem> cataAd; // the category tags, in the order received
    int selectedAd = 0;
    bool cataAdOn = false; // the selected category tag has TP 2
    LogoInfo adPic{QelOss::tag, 0};
    HomeSlot banner{10, 3};
    HomeSlot quick2{20, 2};
    HomeSlot quick8{80, 1};
    int tagsAnswered = 0; // answers to GetTags taken in (a stale one is not)
    // Ids of categories the last load could not place in the tree (a missing parent or a cycle).
    QList<qint64> unplaced;

    qint64 projectId() const { return idText.toLongLong(); }
    const qcata::TagItem *selectedTag() const;
    // The slot a tag stands for (TP 2 with CID 10, 20 or 80), or null for a category tag.
    HomeSlot *slotOf(const qcata::TagItem &tag);
    // The tag's picture: bucket tag, named by the tag's id.
    static LogoInfo tagPicture(qint64 tagId) { return LogoInfo(QelOss::tag, tagId); }
    // The depth of the node selected in the category dialog; -1 when none.
    int selectedDepth() const;
    bool canAddCata() const { return selectedDepth() == kListedDepth; }

    // The nodes of the categories under parentId, in the records' order, with children built first.
    // A category whose parent is not in the list is not reached; one that would be its own ancestor
    // (a cycle, or a record whose id is 0) is left out where it would repeat, so this always ends.
    static QList<Node> makeTree(const QList<qcata::CataInfo> &records, qint64 parentId = 0, int depth = 0);

    void onReady() override;
    void onKeyRefresh() override;

    QCoro::Task<> reload();
    QCoro::Task<> getCata();
    QCoro::Task<> getTags();
    void onSelectAd(int index);
    QCoro::Task<> onDelAd(int index);
    QCoro::Task<> onSetCataAd();
    QCoro::Task<> onSetBanner() { return onSetSlot(banner.cid); }
    QCoro::Task<> onSetQuick2() { return onSetSlot(quick2.cid); }
    QCoro::Task<> onSetQuick8() { return onSetSlot(quick8.cid); }
    QCoro::Task<> onSetBannerPic() { return changePicture(Picture::banner); }
    QCoro::Task<> onSetQuick2Pic() { return changePicture(Picture::quick2); }
    QCoro::Task<> onSetQuick8Pic() { return changePicture(Picture::quick8); }
    QCoro::Task<> onSetAdPic() { return changePicture(Picture::ad); }
    // Adds the category selected in the dialog (depth 2 only) and selects its chip.
    QCoro::Task<> onAddCata();
    void onNodeTap(const QString &key);
    void onExpandCity(const QString &key, bool expanded);

    // Adds a tag of this project for the category; true when the backend took it.
    QCoro::Task<bool> _onAddTag(qint64 cid, qint64 kind);
    // Deletes the tag and then its picture; true when the backend took it.
    QCoro::Task<bool> _onDelTag(qint64 id);

private:
    enum class Picture { ad, banner, quick2, quick8 };

    std::array<HomeSlot *, 3> homeSlots() { return {&banner, &quick2, &quick8}; }
    HomeSlot *slotOfCid(qint64 cid);
    QCoro::Task<> onSetSlot(qint64 cid);
    // Picks, crops and uploads the picture at once; the stored one stays when any step is left.
    QCoro::Task<> changePicture(Picture which);
    void clearTags();

    int m_tagLoads = 0; // answers of older loads are dropped
};
