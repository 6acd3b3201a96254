/*
 * Builds the project's basic-information tab: an app bar with refresh, save and delete, and a
 * scrolling form whose rows depend on the project's kind, prod.tp(). Text boxes write every edit
 * straight into the GoodsInfoController's text fields, and redraw brings controller state back
 * into the widgets through sync. The form is built on the first redraw and again only when the
 * kind changes; otherwise sync updates the widgets in place, using keys in the m_shown fields to
 * skip pictures that have not changed. Without the goodsBase right the page holds only a stretch
 * and redraw returns at once.
 */
#include "pages/goods/prod_base_page.h"

#include "controls/avatar_widget.h"
#include "controls/button_bar_widget.h"
#include "controls/button_flat_widget.h"
#include "controls/button_widget.h"
#include "controls/check_widget.h"
#include "controls/logos_edit_widget.h"
#include "controls/markdown_text_input.h"
#include "controls/markdown_view.h"
#include "controls/text_field.h"
#include "controls/text_widget.h"
#include "controls/themed_icon.h"
#include "controls/title_input_widget.h"
#include "controls/title_widget.h"
#include "i18n/fixed_texts.h"
#include "pages/goods/goods_info_controller.h"
#include "pages/goods/prod_tab_bar.h"
#include "services/session.h"
#include "ui/app_bar_widget.h"
#include "ui/app_theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

// Also passed as the label width of the text boxes, so every row's label lines up.
constexpr int kLabelWidth = 60;

TitleWidget *label(const QString &text)
{
    auto *t = new TitleWidget(text, kLabelWidth);
    t->setFixedWidth(kLabelWidth);
    return t;
}

// What the cover shows: its link, or the bytes picked for it.
QString coverKey(const LogoInfo &logo)
{
    // Picked bytes add their address, so new bytes under the same link still change the key: link
    // "a.png" with bytes at address 4096 gives "a.png#4096".
    return logo.url() + (logo.isPicked() ? QStringLiteral("#") + QString::number(quintptr(logo._rawBytes.constData()))
                                         : QString());
}

// Adds one entry per logo, the bytes' address or "-", so new bytes in any slot change the key: two
// logos with only the second picked at 4096 give encode() followed by "-4096".
QString carouselKey(const LogosInfo &logos)
{
    QString key = logos.encode();
    for (const LogoInfo &logo : logos.logos)
        key += logo.isPicked() ? QString::number(quintptr(logo._rawBytes.constData())) : QStringLiteral("-");
    return key;
}

} // namespace

ProdBasePage::ProdBasePage(GoodsInfoController *controller, QWidget *parent) : QWidget(parent), m_c(controller)
{
    setObjectName(QStringLiteral("prod_base_page"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Decided once here; without the right no bar or form is built.
    m_allowed = Session::to().hasAcl(QelMods::goodsBase);
    if (!m_allowed) {
        column->addStretch(1);
        return;
    }

    m_bar = prodTabBar(GoodsInfoController::typeTitle(m_c->prod.tp()));
    GoodsInfoController *c = m_c;
    auto *refresh = new ButtonFlatWidget(
        fixedText("刷新"), QStringLiteral("refresh"), [c] { c->onRefresh(); },
        ButtonFlatOptions{.color = ThemeColor(AppColors::base().info)});
    refresh->setObjectName(QStringLiteral("prod_refresh"));
    auto *save = new ButtonFlatWidget(fixedText("保存"), QStringLiteral("save"), [c] { c->onSave(); },
                                      ButtonFlatOptions{.color = ThemeColor(AppColors::base().info)});
    save->setObjectName(QStringLiteral("prod_save"));
    save->setToolTip(fixedText("保存") + QStringLiteral(" (Ctrl+S)"));
    // Kept as a member so redraw can hide it when the controller says the project cannot be
    // deleted.
    m_delete = new ButtonFlatWidget(
        fixedText("删除"), QStringLiteral("delete"), [c] { c->onDelProd(); },
        ButtonFlatOptions{.color = ColorRole::danger});
    m_delete->setObjectName(QStringLiteral("prod_delete"));
    m_bar->addAction(refresh);
    m_bar->addAction(save);
    m_bar->addAction(m_delete);
    m_bar->setTrailingSpace(8);
    column->addWidget(m_bar);

    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("prod_base_scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *content = new QWidget;
    m_form = new QVBoxLayout(content);
    m_form->setContentsMargins(16, 16, 16, 16);
    m_form->setSpacing(14);
    scroll->setWidget(content);
    column->addWidget(scroll, 1);

    // The style sheet holds the theme's colours as fixed names, so it must be built again on a
    // theme switch.
    connect(&AppTheme::instance(), &AppTheme::changed, this, [this] { stylePreview(); });
    // Limited to focus inside this page, as on the questionnaire tab.
    auto *saveKey = new QShortcut(QKeySequence::Save, this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(saveKey, &QShortcut::activated, this, [c] { c->onSave(); });
    redraw();
}

// Children are aligned to the top, and the trailing stretch keeps them at the left.
QWidget *ProdBasePage::row(const QList<QWidget *> &children, int spacing)
{
    auto *w = new QWidget;
    auto *r = new QHBoxLayout(w);
    r->setContentsMargins(0, 0, 0, 0);
    r->setSpacing(spacing);
    for (QWidget *child : children)
        r->addWidget(child, 0, Qt::AlignTop);
    r->addStretch(1);
    return w;
}

// Does nothing before the form, and with it the preview, has been built.
void ProdBasePage::stylePreview()
{
    if (!m_preview)
        return;
    // Light green inside a grey border 2 wide with corners of 5.
    m_preview->setStyleSheet(QStringLiteral("QTextBrowser#prod_preview { border: 2px solid gray; border-radius: 5px; "
                                            "background: %1; color: %2; }")
                                 .arg(AppColors::lightGreen().name(), AppColors::onSurface().name()));
}

void ProdBasePage::addRow(QWidget *row)
{
    m_form->addWidget(row);
    // Shown now, not once the event loop has come round: the form is read right after a redraw.
    row->show();
}

// The title and the delete button are updated on every call, even when the form is not rebuilt.
void ProdBasePage::redraw()
{
    if (!m_allowed)
        return;
    m_bar->setTitle(GoodsInfoController::typeTitle(m_c->prod.tp()));
    m_delete->setVisible(m_c->canDelete());
    // Rebuilds on the first call and whenever the loaded project's kind differs from the one the
    // form was built for.
    if (!m_built || m_builtTp != m_c->prod.tp()) {
        // The form is made anew for the kind of project that loaded: the focus moves with it.
        QWidget *focus = window()->focusWidget();
        // Checked before build deletes the old widgets, since the focus would be lost with them;
        // it then goes to the name box.
        const bool hadFocus = focus && isAncestorOf(focus);
        build();
        if (hadFocus)
            m_name->field()->lineEdit()->setFocus(Qt::OtherFocusReason);
    }
    sync();
}

void ProdBasePage::build()
{
    // Laid out afresh for a new kind of project: the rows differ by kind.
    while (QLayoutItem *item = m_form->takeAt(0)) {
        // Hidden now and deleted later, so a widget whose own signal led to this rebuild is not
        // destroyed while that signal is still being handled.
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    m_built = true;
    m_builtTp = m_c->prod.tp();
    // Clearing the keys makes the next sync push every picture into the new widgets.
    m_shownCover.clear();
    m_shownCarousel.clear();
    m_shownBodyPicture.clear();
    m_shownPictureList.clear();
    // Must differ from the empty selection: otherwise, with no picture listed or selected, the
    // first syncBodyPictures would match its keys and return without filling the list.
    m_shownSelected = QStringLiteral("\x01");
    m_actRadios.clear();
    m_expRadios.clear();
    m_cropRadios.clear();
    // These widgets exist only for some kinds or outside new mode, and sync checks each of them
    // for null.
    m_carousel = nullptr;
    m_bodyPicture = nullptr;
    m_bodyPictureList = nullptr;
    m_ratioRow = nullptr;
    m_ratio = nullptr;

    GoodsInfoController *c = m_c;
    const qint64 tp = m_builtTp;

    // 1. Cover and carousel.
    m_cover = new AvatarWidget(c->cover, 120);
    m_cover->setObjectName(QStringLiteral("prod_cover"));
    m_cover->setCached(true).setRadius(4);
    m_cover->setCursor(Qt::PointingHandCursor);
    m_cover->setToolTip(fixedText("更换封面"));
    connect(m_cover, &AvatarWidget::clicked, c, [c] { c->onChangLogo(); });
    QList<QWidget *> pictures{label(fixedText("封面")), m_cover};
    // Kind 1 has only a cover, no carousel.
    if (tp != 1) {
        m_carousel = new LogosEditWidget(&c->carousel, c, 120);
        m_carousel->setObjectName(QStringLiteral("prod_carousel"));
        m_carousel->setOnChanged([c](LogosInfo &) { c->onRefreshBanner(); });
        // 5 × 130 + 10 = 660 pixels at least.
        m_carousel->setMinimumWidth(5 * 130 + 10);
        pictures << label(fixedText("轮播图")) << m_carousel;
    }
    addRow(row(pictures));

    // 2. Review rule.
    if (tp > 1) {
        QList<QWidget *> radios{label(fixedText("审核"))};
        for (const auto &[value, text] : GoodsInfoController::actChoices(tp, c->prod.sid())) {
            // Each radio starts at the current value; sync moves the whole group when the
            // controller changes it.
            auto *radio = new RadioWidget(text, value, int(c->prod.act()),
                                          [c](const QVariant &v) { c->onSelectAct(v.toInt()); });
            radio->setObjectName(QStringLiteral("prod_act_") + QString::number(value));
            m_actRadios.append(radio);
            radios << radio;
        }
        addRow(row(radios));
    }

    // 3. Name and introduction (author for knowledge).
    TitleInputWidget::Options name;
    name.maxLength = GoodsInfoController::kNameMax;
    name.validator = &GoodsInfoController::checkRequired;
    name.text = c->nameBox;
    m_name = new TitleInputWidget(fixedText("名称"), kLabelWidth, 380, name);
    m_name->setObjectName(QStringLiteral("prod_name"));
    // Checked on every keystroke, so the required-field error appears and clears while the user
    // types.
    connect(m_name, &TitleInputWidget::textChanged, c, [this, c](const QString &t) {
        c->nameBox = t;
        m_name->validate();
    });
    TitleInputWidget::Options intro;
    intro.maxLength = GoodsInfoController::kNameMax;
    intro.text = c->introBox;
    m_intro = new TitleInputWidget(tp == 1 ? fixedText("作者") : fixedText("介绍"), kLabelWidth, 360, intro);
    m_intro->setObjectName(QStringLiteral("prod_intro"));
    connect(m_intro, &TitleInputWidget::textChanged, c, [c](const QString &t) { c->introBox = t; });
    addRow(row({m_name, m_intro}));

    // 4. Tags.
    TitleInputWidget::Options tags;
    tags.maxLength = GoodsInfoController::kNameMax;
    tags.text = c->tagsBox;
    tags.note = QStringLiteral("\",\"") + fixedText("分隔");
    m_tags = new TitleInputWidget(fixedText("标签"), kLabelWidth, 380, tags);
    m_tags->setObjectName(QStringLiteral("prod_tags"));
    connect(m_tags, &TitleInputWidget::textChanged, c, [c](const QString &t) { c->tagsBox = t; });
    addRow(row({m_tags}));

    // 5. Delivery and address.
    m_addr = nullptr;
    if (tp > 1) {
        QList<QWidget *> radios{label(fixedText("配送"))};
        for (const auto &[value, text] : GoodsInfoController::expChoices(tp)) {
            auto *radio = new RadioWidget(text, value, int(c->prod.exp()),
                                          [c](const QVariant &v) { c->onSelectExp(v.toInt()); });
            radio->setObjectName(QStringLiteral("prod_exp_") + QString::number(value));
            m_expRadios.append(radio);
            radios << radio;
        }
        TitleInputWidget::Options addr;
        addr.maxLength = GoodsInfoController::kNameMax;
        addr.validator = &GoodsInfoController::checkRequired;
        addr.text = c->addrBox;
        addr.note = fixedText("[自提]和[用户自选]必填");
        m_addr = new TitleInputWidget(fixedText("地址"), kLabelWidth, 300, addr);
        m_addr->setObjectName(QStringLiteral("prod_addr"));
        connect(m_addr, &TitleInputWidget::textChanged, c, [this, c](const QString &t) {
            c->addrBox = t;
            m_addr->validate();
        });
        radios << m_addr;
        addRow(row(radios));
    }
    // Pressing submit in any of these boxes saves the whole project.
    for (TitleInputWidget *input : {m_name, m_intro, m_tags, m_addr})
        if (input)
            connect(input->formField(), &FormField::submitted, c, [c] { c->onSave(); });

    // 6. Description, its preview and its pictures.
    MarkdownTextInput::Options body;
    body.initialValue = c->bodyBox;
    // The line count and the preview height at 718 change together with the kind, so the editor
    // and preview keep matching heights.
    body.maxLines = tp == 1 ? 17 : 15;
    // Each edit goes to the controller, which produces the markdown that sync shows in the
    // preview.
    m_body = new MarkdownTextInput([c](const QString &text) { c->preview(text); }, body);
    m_body->setObjectName(QStringLiteral("prod_body"));
    m_body->setFixedWidth(380);
    m_preview = new MarkdownView;
    m_preview->setObjectName(QStringLiteral("prod_preview"));
    m_preview->setFixedSize(372, tp == 1 ? 368 : 333);
    m_preview->setFont(AppTextStyles::font(15));
    stylePreview();
    QList<QWidget *> bodyRow{label(fixedText("详情")), m_body, label(fixedText("预览")), m_preview};

    // Body pictures are offered only for a project that already exists.
    if (!c->newMode()) {
        auto *pictureColumn = new QWidget;
        auto *pictureLayout = new QVBoxLayout(pictureColumn);
        pictureLayout->setContentsMargins(0, 0, 0, 0);
        pictureLayout->setSpacing(6);
        m_bodyPicture = new AvatarWidget(c->bodyPic, 120);
        m_bodyPicture->setObjectName(QStringLiteral("prod_body_picture"));
        m_bodyPicture->setCached(true);
        m_bodyPicture->setToolTip(fixedText("双击插入到详情"));
        // The page's eventFilter catches the double-click that inserts this picture into the
        // description.
        m_bodyPicture->installEventFilter(this);
        pictureLayout->addWidget(m_bodyPicture);
        auto *list = new QWidget;
        list->setFixedWidth(150);
        m_bodyPictureList = new QVBoxLayout(list);
        m_bodyPictureList->setContentsMargins(0, 0, 0, 0);
        m_bodyPictureList->setSpacing(0);
        pictureLayout->addWidget(list);
        pictureLayout->addStretch(1);
        auto *pictureScroll = new QScrollArea;
        pictureScroll->setObjectName(QStringLiteral("prod_body_pictures"));
        pictureScroll->setFrameShape(QFrame::NoFrame);
        pictureScroll->setWidgetResizable(true);
        pictureScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        pictureScroll->setWidget(pictureColumn);
        pictureScroll->setFixedSize(170, 300);

        auto *add = ButtonWidget::icon(themedIcon(QStringLiteral("add_box"), 24, ColorRole::primary),
                                       [c] { c->onAddPic(); });
        add->setObjectName(QStringLiteral("prod_add_picture"));
        add->setToolTip(fixedText("添加插图"));

        auto *cropColumn = new QWidget;
        auto *cropLayout = new QVBoxLayout(cropColumn);
        cropLayout->setContentsMargins(0, 0, 0, 0);
        cropLayout->setSpacing(4);
        // Mode 0 keeps the picture as it is and mode 1 crops it; the ratio box is shown only in
        // mode 1.
        for (const auto &[value, text] : {QPair<int, QString>{0, fixedText("源图")}, {1, fixedText("裁剪")}}) {
            auto *radio =
                new RadioWidget(text, value, c->cropMode, [c](const QVariant &v) { c->onSetCrop(v.toInt()); });
            radio->setObjectName(QStringLiteral("prod_crop_") + QString::number(value));
            m_cropRadios.append(radio);
            cropLayout->addWidget(radio);
        }
        TitleInputWidget::Options ratio;
        ratio.numeric = true;
        ratio.text = c->ratioBox;
        ratio.note = fixedText("比如: 0.2, 0.5, 1, 2, 3");
        m_ratio = new TitleInputWidget(fixedText("宽高比"), kLabelWidth, 60, ratio);
        m_ratio->setObjectName(QStringLiteral("prod_ratio"));
        connect(m_ratio, &TitleInputWidget::textChanged, c, [c](const QString &t) { c->ratioBox = t; });
        // Kept separately so sync can show or hide the ratio row.
        m_ratioRow = m_ratio;
        cropLayout->addWidget(m_ratio);
        cropLayout->addStretch(1);
        bodyRow << label(fixedText("插图")) << pictureScroll << add << cropColumn;
    }
    addRow(row(bodyRow, 8));
    m_form->addStretch(1);
}

// Runs after every redraw; the pictures are reloaded only when their keys change, and the other
// widgets are simply set again.
void ProdBasePage::sync()
{
    GoodsInfoController *c = m_c;
    const QString cover = coverKey(c->cover);
    // The cover is reloaded only when its key changes, so an unchanged cover is not fetched again.
    if (cover != m_shownCover) {
        m_shownCover = cover;
        m_cover->setLogo(c->cover);
    }
    if (m_carousel) {
        const QString carousel = carouselKey(c->carousel);
        if (carousel != m_shownCarousel) {
            m_shownCarousel = carousel;
            m_carousel->refresh();
        }
    }
    for (RadioWidget *radio : std::as_const(m_actRadios))
        radio->setGroupValue(int(c->prod.act()));
    for (RadioWidget *radio : std::as_const(m_expRadios))
        radio->setGroupValue(int(c->prod.exp()));
    // Boxes take the controller's text only when it differs, so typing keeps its cursor.
    const auto take = [](TitleInputWidget *input, const QString &text) {
        if (input && input->text() != text)
            input->setText(text);
    };
    take(m_name, c->nameBox);
    take(m_intro, c->introBox);
    take(m_tags, c->tagsBox);
    take(m_addr, c->addrBox);
    take(m_ratio, c->ratioBox);
    if (m_addr)
        m_addr->setVisible(c->needsAddress());
    // Errors are shown only once the controller asks for them, and the address is checked only
    // while it is needed.
    if (c->showErrors) {
        m_name->validate();
        if (m_addr && c->needsAddress())
            m_addr->validate();
    }
    // A box that is not needed keeps no error from earlier.
    if (m_addr && !c->needsAddress())
        m_addr->formField()->clearError();
    m_body->setText(c->bodyBox);
    m_preview->setMarkdownText(c->markdown);
    for (RadioWidget *radio : std::as_const(m_cropRadios))
        radio->setGroupValue(c->cropMode);
    if (m_ratioRow)
        m_ratioRow->setVisible(c->cropMode == 1);
    syncBodyPictures();
}

void ProdBasePage::syncBodyPictures()
{
    GoodsInfoController *c = m_c;
    // Does nothing in new mode, where the picture column is not built.
    if (!m_bodyPicture || !m_bodyPictureList)
        return;
    // The large picture is reloaded only when the selected name changes.
    if (c->selectedBodyPic != m_shownBodyPicture) {
        m_shownBodyPicture = c->selectedBodyPic;
        m_bodyPicture->setLogo(c->bodyPic);
    }
    // Hidden while no picture is selected.
    m_bodyPicture->setVisible(!c->selectedBodyPic.isEmpty());
    // The list is rebuilt only when the names or the selection change, since the selection decides
    // each row's colour.
    if (c->listBodyPic == m_shownPictureList && c->selectedBodyPic == m_shownSelected)
        return;
    m_shownPictureList = c->listBodyPic;
    m_shownSelected = c->selectedBodyPic;
    while (QLayoutItem *item = m_bodyPictureList->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    for (const QString &name : std::as_const(c->listBodyPic)) {
        const bool selected = name == c->selectedBodyPic;
        // The first callback drops the picture and the second selects it; the selected row is
        // drawn in the primary colour, the others in the outline colour.
        auto *bar = ButtonBarWidget::drop(
            name, selected ? ThemeColor(ColorRole::primary) : ThemeColor(ColorRole::outline),
            [c, name] { c->onDropPic(name); }, [c, name] { c->onSelectPic(name); });
        bar->setObjectName(QStringLiteral("prod_picture_row"));
        bar->setPadding(4, 6);
        bar->setFixedHeight(36);
        bar->setToolTip(name);
        m_bodyPictureList->addWidget(bar);
        // Shown at once, as addRow does, so the rows can be read right after a sync.
        bar->show();
    }
}

bool ProdBasePage::eventFilter(QObject *watched, QEvent *event)
{
    // A double-click on the large picture asks the controller to insert it into the description
    // and is consumed; all other events pass on.
    if (watched == m_bodyPicture && event->type() == QEvent::MouseButtonDblClick) {
        m_c->onInsertPic();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
