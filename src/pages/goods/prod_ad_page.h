#pragma once

#include "controls/form_dialog.h"
#include "controls/surface_button.h"
#include "controls/tree_view.h"
#include "controls/tree_view_theme.h"
#include "ui/page_widget.h"

#include <QList>
#include <QPointer>

class AvatarWidget;
class CheckWidget;
class FlowLayout;
class GlyphButton;
class GoodsInfoController;
class IconWidget;
class ProdAdController;
class TextWidget;

// One category the project is listed in: its round picture, its name, a check mark while selected
// and a cross that deletes it.
class ProdAdChip final : public SurfaceButton {
    Q_OBJECT
public:
    ProdAdChip(qint64 cid, const QString &name, bool selected, Tap onTap, Tap onDelete, QWidget *parent = nullptr);

    bool selected() const { return m_selected; }
    QString name() const { return m_name; }
    GlyphButton *deleteButton() const { return m_delete; }

private:
    QString m_name;
    bool m_selected;
    GlyphButton *m_delete;
};

// The project editor's tab of promotion ("推广"): the categories the project is listed in, the
// selected category's advertisement, and the three home-page slots, each with its picture. The
// body shows only with the right goodsAd.
class ProdAdPage final : public PageWidget {
    Q_OBJECT
public:
    explicit ProdAdPage(GoodsInfoController *editor, QWidget *parent = nullptr);

    static constexpr int kDialogWidth = 500;
    static constexpr int kDialogHeight = 400;

    bool allowed() const { return m_allowed; }
    ProdAdController *adController() const;
    const QList<ProdAdChip *> &chips() const { return m_chips; }
    TextWidget *emptyText() const { return m_empty; }
    GlyphButton *addButton() const { return m_add; }
    CheckWidget *cataAdCheck() const { return m_cataAdCheck; }
    AvatarWidget *cataAdPicture() const { return m_cataAdPic; }
    // The slots in the order shown: 0 headline, 1 icon grid, 2 tiles.
    CheckWidget *slotCheck(int slot) const { return m_slotChecks.value(slot); }
    AvatarWidget *slotPicture(int slot) const { return m_slotPics.value(slot); }
    // The category dialog while it is open (the content is built when the tab is first shown).
    FormDialog *cataDialog() const { return m_dialog; }
    TreeView *cataTree() const { return m_tree; }
    void openCataDialog();

    // The dialog's tree: the selected row blue with white label and icon, icons 22 and plus/minus
    // 20 in the outline colour, padding 2, indent 20, leaf labels 15 spaced 0.3, parent labels bold.
    static TreeViewTheme treeTheme();

protected:
    void redraw(const QStringList &ids) override;
    void showEvent(QShowEvent *event) override;

private:
    // The tab's content, once the right goodsAd was found.
    void build();
    void syncChips();
    void syncDialog();

    GoodsInfoController *m_editor; // owns this tab with its editor page
    bool m_rightChecked = false;
    bool m_allowed = false;
    QWidget *m_chipBox = nullptr;
    FlowLayout *m_chipRow = nullptr;
    QList<ProdAdChip *> m_chips;
    QString m_shownChips;
    TextWidget *m_empty = nullptr;
    GlyphButton *m_add = nullptr;
    QWidget *m_cataAdBox = nullptr;
    CheckWidget *m_cataAdCheck = nullptr;
    SurfaceButton *m_cataAdButton = nullptr;
    AvatarWidget *m_cataAdPic = nullptr;
    QList<CheckWidget *> m_slotChecks;
    QList<SurfaceButton *> m_slotButtons;
    QList<AvatarWidget *> m_slotPics;
    QPointer<FormDialog> m_dialog;
    QPointer<TreeView> m_tree;
};
