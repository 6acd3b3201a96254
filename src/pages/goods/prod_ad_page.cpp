/*
 * Builds and refreshes the promotion tab's widgets from a ProdAdController. The goodsAd right is
 * checked when the tab is first shown, and only then are the controller and widgets made. redraw
 * mirrors the controller's category tags, selected index, category-ad flag and three home slots
 * into chips, checks and picture buttons. Widget callbacks call the controller's coroutines, and
 * the page is redrawn only for an empty id list or one holding the controller's redraw id. The
 * category dialog shows the controller's treeCtrl, and its add button looks active only while
 * canAddCata holds.
 */
#include "pages/goods/prod_ad_page.h"

#include "controls/avatar_widget.h"
#include "controls/button_widget.h"
#include "controls/check_widget.h"
#include "controls/flow_layout.h"
#include "controls/form_dialog.h"
#include "controls/text_widget.h"
#include "controls/themed_icon.h"
#include "controls/tree_view.h"
#include "i18n/fixed_texts.h"
#include "pages/goods/goods_info_controller.h"
#include "pages/goods/prod_ad_controller.h"
#include "pages/goods/prod_tab_bar.h"
#include "services/session.h"
#include "ui/app_bar_widget.h"
#include "ui/app_theme.h"
#include "ui/glyph_button.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Diameter of a chip's category picture; the chip halves it for the radius, so the picture is
// round.
constexpr int kChipPicture = 24;
// Height shared by the category-ad and slot pictures; build pairs it with width factors 3, 2 and
// 1, matching the ratios named in the check texts.
constexpr int kPictureHeight = 100;

TextWidget *sectionTitle(const QString &text)
{
    return new TextWidget(text, 16, 700, ColorRole::onSurface);
}

// A picture of the tab: not cached, so an upload shows at the next redraw; tapping it changes it.
SurfaceButton *pictureButton(AvatarWidget *picture, SurfaceButton::Tap onTap)
{
    auto *button = new SurfaceButton;
    button->setRadius(4);
    button->setPadding(0, 0);
    button->addContent(picture);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    button->setOnTap(std::move(onTap));
    button->setToolTip(fixedText("点击更换图片"));
    return button;
}

AvatarWidget *tagPicture(int widthFactor)
{
    // The id 0 logo is replaced through showLogo in redraw once the slot or category ad is on;
    // until then the button holding it is hidden.
    auto *picture = new AvatarWidget(LogoInfo(QelOss::tag, 0), kPictureHeight);
    picture->setWidthFactor(widthFactor).setCached(false);
    return picture;
}

// Shows the logo when it is another picture or the same one with other bytes.
void showLogo(AvatarWidget *view, const LogoInfo &logo)
{
    const LogoInfo &shown = view->logo();
    // A picture for the same tag keeps its url, since the name is the tag id, so picked state and
    // raw bytes are compared as well; setLogo runs only when one of the three differs, not on
    // every redraw.
    if (shown.url() != logo.url() || shown.isPicked() != logo.isPicked() || shown._rawBytes != logo._rawBytes)
        view->setLogo(logo);
}

} // namespace

// A selected chip gets a tinted fill, a primary border and a check icon; an unselected one only an
// outline border. The cross runs onDelete apart from the chip's own tap.
ProdAdChip::ProdAdChip(qint64 cid, const QString &name, bool selected, Tap onTap, Tap onDelete, QWidget *parent)
    : SurfaceButton(parent), m_name(name), m_selected(selected)
{
    setRadius(16);
    setPadding(QMargins(4, 4, 4, 4));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (selected) {
        setBackground(ThemeColor(ColorRole::primary, 0.14));
        setBorder(ThemeColor(ColorRole::primary, 0.45), 1);
    } else {
        setBorder(ColorRole::outlineVariant, 1);
    }
    row()->setSpacing(6);
    auto *picture = new AvatarWidget(LogoInfo(QelOss::cata, cid), kChipPicture);
    picture->setRadius(kChipPicture / 2.0);
    addContent(picture);
    if (selected)
        addContent(themedIcon(QStringLiteral("check"), 16, ColorRole::primary));
    addContent((new TextWidget(name, 12, 400, ColorRole::onSurface))->setSoftWrap(false));
    m_delete = new GlyphButton(QStringLiteral("cancel"), 18);
    m_delete->setObjectName(QStringLiteral("prod_ad_chip_delete"));
    m_delete->setToolTip(fixedText("删除"));
    // The lambda drops clicked's bool so that onDelete is called with no arguments.
    connect(m_delete, &QAbstractButton::clicked, this, [onDelete] { onDelete(); });
    row()->addWidget(m_delete);
    setOnTap(std::move(onTap));
}

ProdAdPage::ProdAdPage(GoodsInfoController *editor, QWidget *parent) : PageWidget(parent), m_editor(editor)
{
    setObjectName(QStringLiteral("prod_ad_page"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
}

void ProdAdPage::showEvent(QShowEvent *event)
{
    // The right is asked for when the tab is first shown, so that opening the editor says nothing
    // about a tab the user does not visit.
    if (!m_rightChecked && m_editor) {
        m_rightChecked = true;
        // The right is read only once; a later change of the session's rights neither builds nor
        // hides the tab.
        m_allowed = Session::to().hasAcl(QelMods::goodsAd);
        if (m_allowed)
            build();
        else
            static_cast<QVBoxLayout *>(layout())->addStretch(1);
    }
    PageWidget::showEvent(event);
}

void ProdAdPage::build()
{
    auto *column = static_cast<QVBoxLayout *>(layout());
    // The controller exists only once the right is granted; before that adController returns null,
    // which openCataDialog checks.
    auto *c = new ProdAdController(m_editor->projectId());
    setController(c);

    column->addWidget(prodTabBar(fixedText("所有推广及广告图设置，需由【首页管理】决定最终上线及次序位置")));
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("prod_ad_scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    column->addWidget(scroll, 1);
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("prod_ad_body"));
    scroll->setWidget(body);
    auto *content = new QVBoxLayout(body);
    content->setContentsMargins(24, 16, 24, 24);
    content->setSpacing(10);

    // Categories.
    content->addWidget(sectionTitle(fixedText("分类")));
    // syncChips fills this flow row with the chips, then m_empty, then m_add, so the add button
    // stays last.
    m_chipBox = new QWidget;
    m_chipRow = new FlowLayout(m_chipBox, 8, 8);
    m_empty = new TextWidget(fixedText("<未设置分类>"), 14, 400, ColorRole::outline);
    m_empty->setObjectName(QStringLiteral("prod_ad_empty"));
    m_add = new GlyphButton(QStringLiteral("add_circle_outline"), 24, AppColors::primary());
    m_add->setObjectName(QStringLiteral("prod_ad_add"));
    m_add->setToolTip(fixedText("选择分类"));
    connect(m_add, &QAbstractButton::clicked, this, &ProdAdPage::openCataDialog);
    content->addWidget(m_chipBox);

    // The selected category's advertisement.
    m_cataAdBox = new QWidget;
    auto *adColumn = new QVBoxLayout(m_cataAdBox);
    adColumn->setContentsMargins(0, 6, 0, 0);
    adColumn->setSpacing(8);
    m_cataAdCheck = new CheckWidget(fixedText("进入分类广告位, 每个分类单独设置, 图片宽高比 3:1"), false,
                                    [c] { c->onSetCataAd(); });
    m_cataAdCheck->setObjectName(QStringLiteral("prod_ad_cata_check"));
    adColumn->addWidget(m_cataAdCheck, 0, Qt::AlignLeft);
    // The category advertisement uses width factor 3, like the headline slot.
    m_cataAdPic = tagPicture(3);
    m_cataAdButton = pictureButton(m_cataAdPic, [c] { c->onSetAdPic(); });
    m_cataAdButton->setObjectName(QStringLiteral("prod_ad_cata_picture"));
    adColumn->addWidget(m_cataAdButton, 0, Qt::AlignLeft);
    content->addWidget(m_cataAdBox);

    // The home-page slots.
    struct SlotView {
        const char *title;
        const char *check;
        int widthFactor;
        SurfaceButton::Tap onCheck;
        SurfaceButton::Tap onPicture;
    };
    // The order is banner, quick2, quick8, the same as redraw's shown array; index i names the
    // widgets and indexes m_slotChecks, m_slotPics and m_slotButtons.
    const SlotView views[] = {
        {"头条区", "进入头条区, 图片宽高比 3:1", 3, [c] { c->onSetBanner(); }, [c] { c->onSetBannerPic(); }},
        {"金刚区", "进入金刚区, 图片宽高比 2:1", 2, [c] { c->onSetQuick2(); }, [c] { c->onSetQuick2Pic(); }},
        {"瓷片区", "进入瓷片区, 图片宽高比 1:1", 1, [c] { c->onSetQuick8(); }, [c] { c->onSetQuick8Pic(); }},
    };
    int i = 0;
    for (const SlotView &v : views) {
        content->addSpacing(10);
        content->addWidget(sectionTitle(fixedText(v.title)));
        auto *check = new CheckWidget(fixedText(v.check), false, v.onCheck);
        check->setObjectName(QStringLiteral("prod_ad_slot_check_%1").arg(i));
        content->addWidget(check, 0, Qt::AlignLeft);
        AvatarWidget *picture = tagPicture(v.widthFactor);
        SurfaceButton *button = pictureButton(picture, v.onPicture);
        button->setObjectName(QStringLiteral("prod_ad_slot_picture_%1").arg(i));
        content->addWidget(button, 0, Qt::AlignLeft);
        m_slotChecks.append(check);
        m_slotPics.append(picture);
        m_slotButtons.append(button);
        ++i;
    }
    content->addStretch(1);

    // m_add was given a fixed colour when built, so it is set again here, and an open dialog is
    // recoloured through syncDialog.
    connect(&AppTheme::instance(), &AppTheme::changed, this, [this] {
        m_add->setColor(AppColors::primary());
        syncDialog();
    });
    // An empty id list makes redraw draw everything.
    redraw({});
}

ProdAdController *ProdAdPage::adController() const
{
    return static_cast<ProdAdController *>(controller());
}

TreeViewTheme ProdAdPage::treeTheme()
{
    TreeViewTheme t;
    // The selected row's blue and white are fixed colours and do not follow the theme.
    t.scheme.primary = QColor(Qt::blue);
    t.scheme.onPrimary = QColor(Qt::white);
    t.labelPadding = 2;
    t.childIndent = 20;
    t.iconGap = 2;
    t.iconStyle = {22, ColorRole::outline};
    t.expander = {ExpanderType::plusMinus, 20, ColorRole::outline, ExpanderModifier::none};
    t.leafLabelStyle = {15, 400, 0.3};
    t.parentStyle = {14, 700, 0};
    t.expandDuration = 130;
    return t;
}

void ProdAdPage::openCataDialog()
{
    ProdAdController *c = adController();
    if (!c)
        return;
    // While m_dialog still points to a dialog, a second tap only raises it instead of opening
    // another.
    if (m_dialog) {
        m_dialog->raise();
        return;
    }
    auto *box = new QFrame;
    box->setObjectName(QStringLiteral("prod_ad_tree_box"));
    box->setFixedSize(kDialogWidth, kDialogHeight);
    box->setAutoFillBackground(true);
    auto *boxColumn = new QVBoxLayout(box);
    boxColumn->setContentsMargins(0, 0, 0, 0);
    TreeView::Options options;
    options.theme = treeTheme();
    options.onNodeTap = [c](const QString &key) { c->onNodeTap(key); };
    options.onNodeExpand = [c](const QString &key, bool expanded) { c->onExpandCity(key, expanded); };
    // The tree works on the controller's treeCtrl; taps and expansions go back to the controller,
    // and syncDialog hands the tree the controller again at each redraw.
    m_tree = new TreeView(c->treeCtrl, options);
    m_tree->setObjectName(QStringLiteral("prod_ad_tree"));
    m_tree->setFrameShape(QFrame::NoFrame);
    boxColumn->addWidget(m_tree);

    m_dialog = new FormDialog(fixedText("选择分类"), box, this);
    m_dialog->setObjectName(QStringLiteral("prod_ad_dialog"));
    m_dialog->okButton()->setLabelText(fixedText("添加"));
    FormDialog *dialog = m_dialog;
    // OK does nothing until a category of depth 2 is selected; the dialog is accepted first, so it
    // closes while onAddCata goes on.
    dialog->setOnOk([c, dialog] {
        if (!c->canAddCata())
            return;
        dialog->accept();
        c->onAddCata();
    });
    syncDialog();
    dialog->open();
    m_tree->setFocus();
}

void ProdAdPage::syncDialog()
{
    if (!m_dialog || !m_tree)
        return;
    const ProdAdController *c = adController();
    // Passing treeCtrl again lets the tree show selection and expansion changes the controller
    // made since the last redraw.
    m_tree->setController(c->treeCtrl);
    QWidget *box = m_dialog->content();
    // The light blue palette is set on each call, so a theme change reaches both the box and the
    // tree's viewport.
    QPalette palette = box->palette();
    palette.setColor(QPalette::Window, AppColors::lightBlue());
    palette.setColor(QPalette::Base, AppColors::lightBlue());
    box->setPalette(palette);
    m_tree->viewport()->setPalette(palette);
    // White on grey until a category of the third level is selected.
    const bool can = c->canAddCata();
    ButtonWidget *add = m_dialog->okButton();
    add->setBackground(can ? ThemeColor(ColorRole::primary) : ThemeColor(QColor(Qt::gray)));
    add->label()->setColor(can ? ThemeColor(ColorRole::onPrimary) : ThemeColor(QColor(Qt::white)));
    add->update();
}

void ProdAdPage::syncChips()
{
    const ProdAdController *c = adController();
    // The key joins the selected index with each tag's id, cid and name; selectedAd 1 with tags
    // (5, 7, "A") and (6, 8, "B") gives "1|5:7:A|6:8:B". An unchanged key skips the rebuild,
    // unless the row is still empty, as before the first build.
    QString key = QString::number(c->selectedAd);
    for (const qcata::TagItem &tag : c->cataAd)
        key += QStringLiteral("|%1:%2:%3").arg(tag.id()).arg(tag.cid()).arg(QString::fromStdString(tag.cata()));
    if (key == m_shownChips && m_chipRow->count() > 0)
        return;
    m_shownChips = key;
    // takeAt removes only layout items; the widgets stay children of m_chipBox, so the old chips
    // are disposed of below and m_empty and m_add are added again at the end.
    while (QLayoutItem *item = m_chipRow->takeAt(0))
        delete item;
    // A chip may be the one whose tap asked for this redraw.
    for (ProdAdChip *chip : std::as_const(m_chips)) {
        // Hiding removes the chip from view at once, while deleteLater waits until its tap handler
        // has returned.
        chip->hide();
        chip->deleteLater();
    }
    m_chips.clear();
    ProdAdController *ctrl = adController();
    for (int i = 0; i < c->cataAd.size(); ++i) {
        const qcata::TagItem &tag = c->cataAd[i];
        // Each chip captures its index i into cataAd, so chips are rebuilt whenever the list
        // changes, which changes the key.
        auto *chip = new ProdAdChip(tag.cid(), QString::fromStdString(tag.cata()), i == c->selectedAd,
                                    [ctrl, i] { ctrl->onSelectAd(i); }, [ctrl, i] { ctrl->onDelAd(i); });
        chip->setObjectName(QStringLiteral("prod_ad_chip_%1").arg(i));
        m_chips.append(chip);
        m_chipRow->addWidget(chip);
    }
    // The empty text shows only when there are no chips; it stays in the row either way.
    m_empty->setVisible(m_chips.isEmpty());
    m_chipRow->addWidget(m_empty);
    m_chipRow->addWidget(m_add);
}

void ProdAdPage::redraw(const QStringList &ids)
{
    // Nothing is drawn without the right, or for an update whose ids leave out the controller's
    // redraw id.
    if (!m_allowed || (!ids.isEmpty() && !ids.contains(ProdAdController::kRedraw)))
        return;
    ProdAdController *c = adController();
    syncChips();

    // The whole advertisement box hides without category tags; the picture button shows only while
    // the selected category's ad is on.
    m_cataAdBox->setVisible(!c->cataAd.isEmpty());
    m_cataAdCheck->setValue(c->cataAdOn);
    m_cataAdButton->setVisible(c->cataAdOn);
    if (c->cataAdOn)
        showLogo(m_cataAdPic, c->adPic);

    // Same order as the views in build, so i addresses the matching check, button and picture.
    const ProdAdController::HomeSlot *shown[] = {&c->banner, &c->quick2, &c->quick8};
    for (int i = 0; i < 3; ++i) {
        m_slotChecks[i]->setValue(shown[i]->on);
        m_slotButtons[i]->setVisible(shown[i]->on);
        if (shown[i]->on)
            showLogo(m_slotPics[i], shown[i]->pic);
    }
    // The dialog is synced last so the add button's colour follows a selection made in the tree.
    syncDialog();
}
