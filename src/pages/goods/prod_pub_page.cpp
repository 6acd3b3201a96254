/*
 * Builds the publishing tab's view over a ProdPubController: an app bar with the state sentence
 * and the online, offline and save actions, then a scrolling form of issued count, stock, quota,
 * term and three QR codes. A user without the goodsPub right gets an empty page and no controller.
 * The widgets write edits straight into the controller's fields, and redraw copies the
 * controller's state back into the widgets whenever the controller updates the "prod_pub" id. The
 * QR contents are computed in the constructor, before the code widgets are made from them.
 */
#include "pages/goods/prod_pub_page.h"

#include "controls/button_flat_widget.h"
#include "controls/check_widget.h"
#include "controls/date_picker_dialog.h"
#include "controls/divider_widget.h"
#include "controls/form_field.h"
#include "controls/qr_code_widget.h"
#include "controls/text_widget.h"
#include "controls/time_picker_dialog.h"
#include "controls/title_input_widget.h"
#include "controls/title_text_widget.h"
#include "controls/title_widget.h"
#include "i18n/fixed_texts.h"
#include "pages/goods/goods_info_controller.h"
#include "pages/goods/prod_pub_controller.h"
#include "pages/goods/prod_tab_bar.h"
#include "services/session.h"
#include "ui/app_bar_widget.h"
#include "ui/app_theme.h"
#include "utils/qr_code.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

// The same id the controller passes to update.
const QString kPub = QStringLiteral("prod_pub");
constexpr int kLabelWidth = 60;
constexpr int kBoxWidth = 120;
constexpr int kQrSide = 200;

// A row of widgets; the stretch at the end packs them to the left.
QWidget *line(const QList<QWidget *> &children, int spacing = 12, Qt::Alignment align = Qt::AlignVCenter)
{
    auto *w = new QWidget;
    auto *r = new QHBoxLayout(w);
    r->setContentsMargins(0, 0, 0, 0);
    r->setSpacing(spacing);
    for (QWidget *child : children)
        r->addWidget(child, 0, align);
    r->addStretch(1);
    return w;
}

} // namespace

QColor ProdPubPage::stateColor(qint64 stat)
{
    // Online takes the info colour, offline the warning colour, and kNew or any other state green,
    // like stateTitle's default.
    switch (stat) {
    case ProdPubController::kOnline:
        return AppColors::base().info;
    case ProdPubController::kOffline:
        return AppColors::base().warning;
    default:
        return AppColors::green();
    }
}

ProdPubPage::ProdPubPage(GoodsInfoController *editor, QWidget *parent) : PageWidget(parent)
{
    setObjectName(QStringLiteral("prod_pub_page"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_allowed = Session::to().hasAcl(QelMods::goodsPub);
    // Without the right no widget is made, and redraw returns early on m_allowed before it touches
    // any of them.
    if (!m_allowed) {
        column->addStretch(1);
        return;
    }
    m_controller = new ProdPubController(editor->idText);
    ProdPubController *c = m_controller;

    // Before the first load prod's state is 0, so the bar opens on the "new" sentence.
    m_bar = prodTabBar(ProdPubController::stateTitle(c->prod.stat()));
    m_bar->titleLabel()->setWordWrap(true);
    const ThemeColor blue(AppColors::base().info);
    // The button callbacks capture the controller, not the page.
    m_online = new ButtonFlatWidget(fixedText("上线"), QStringLiteral("publish"),
                                    [c] { c->onPub(ProdPubController::kOnline); }, ButtonFlatOptions{.color = blue});
    m_online->setObjectName(QStringLiteral("pub_online"));
    m_offline = new ButtonFlatWidget(fixedText("下线"), QStringLiteral("visibility_off"),
                                     [c] { c->onPub(ProdPubController::kOffline); },
                                     ButtonFlatOptions{.color = ThemeColor(AppColors::base().warning)});
    m_offline->setObjectName(QStringLiteral("pub_offline"));
    m_save = new ButtonFlatWidget(fixedText("保存"), QStringLiteral("save"), [c] { c->onSave(); },
                                  ButtonFlatOptions{.color = blue});
    m_save->setObjectName(QStringLiteral("pub_save"));
    m_save->setToolTip(fixedText("保存") + QStringLiteral(" (Ctrl+S)"));
    m_bar->addAction(m_online);
    m_bar->addAction(m_offline);
    m_bar->addAction(m_save);
    m_bar->setTrailingSpace(8);
    column->addWidget(m_bar);

    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("pub_scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *content = new QWidget;
    auto *form = new QVBoxLayout(content);
    form->setContentsMargins(16, 16, 16, 16);
    form->setSpacing(14);
    scroll->setWidget(content);
    column->addWidget(scroll, 1);

    // 1. Issued.
    m_sale = new TitleTextWidget(fixedText("发放"), kLabelWidth, QStringLiteral("0") + QStringLiteral(" ") + fixedText("份"), 200);
    m_sale->setObjectName(QStringLiteral("pub_sale"));
    form->addWidget(m_sale);

    // 2. Stock.
    TitleInputWidget::Options stock;
    stock.numeric = true;
    // The box starts from the controller's field, which is empty until a load fills it.
    stock.text = c->stockBox;
    stock.note = fixedText("改库存，先下线，避免造成错误");
    m_stock = new TitleInputWidget(fixedText("库存"), kLabelWidth, kBoxWidth, stock);
    m_stock->setObjectName(QStringLiteral("pub_stock"));
    // Each edit is copied into the controller at once, so hasUnsavedChanges and save see it
    // without a redraw.
    connect(m_stock, &TitleInputWidget::textChanged, c, [c](const QString &t) { c->stockBox = t; });
    form->addWidget(line({m_stock}));

    // 3. Quota and term.
    TitleInputWidget::Options quota;
    quota.numeric = true;
    quota.text = c->quotaBox;
    quota.note = fixedText("按受益人限制，0=无限制");
    m_quota = new TitleInputWidget(fixedText("配额"), kLabelWidth, kBoxWidth, quota);
    m_quota->setObjectName(QStringLiteral("pub_quota"));
    connect(m_quota, &TitleInputWidget::textChanged, c, [c](const QString &t) { c->quotaBox = t; });
    for (TitleInputWidget *box : {m_stock, m_quota})
        connect(box->formField(), &FormField::submitted, c, [c] { c->onSave(); });
    auto *termTitle = new TitleWidget(fixedText("期限"), kLabelWidth);
    termTitle->setFixedWidth(kLabelWidth);
    // Choosing no term writes term 0 at once through onSelectPeriod(0).
    m_noTerm = new RadioWidget(fixedText("无限制"), 0, c->termMode, [c](const QVariant &) { c->onSelectPeriod(0); });
    m_noTerm->setObjectName(QStringLiteral("pub_term_0"));
    // This radio only opens the date picker; the term is set when onPickDate switches to mode 1.
    m_term = new RadioWidget(fixedText("设置期限"), 1, c->termMode, [this](const QVariant &) { openDatePicker(); });
    m_term->setObjectName(QStringLiteral("pub_term_1"));
    // The date and time buttons get their labels in redraw.
    m_date = new ButtonFlatWidget(QString(), QStringLiteral("event"), [this] { openDatePicker(); });
    m_date->setObjectName(QStringLiteral("pub_term_date"));
    m_date->setToolTip(fixedText("选择日期"));
    m_time = new ButtonFlatWidget(QString(), QStringLiteral("schedule"), [this] { openTimePicker(); });
    m_time->setObjectName(QStringLiteral("pub_term_time"));
    m_time->setToolTip(fixedText("选择时间"));
    form->addWidget(line({m_quota, termTitle, m_noTerm, m_term, m_date, m_time}));

    // 4. The QR codes.
    form->addWidget(new DividerWidget);
    auto *codesTitle = new TextWidget(fixedText("二维码，双击存图"), 15, 500);
    codesTitle->setObjectName(QStringLiteral("pub_codes_title"));
    form->addWidget(codesTitle);
    // Must run before codeColumn reads the three contents; onReady's later call keeps them.
    c->computeQrCodes();
    m_markerNote = new TextWidget(fixedText("签到码标记未设置（[qrcode] checkin_marker）"), 13, 400, ColorRole::error);
    m_markerNote->setObjectName(QStringLiteral("pub_marker_note"));
    m_markerNote->setSoftWrap(true);
    // The note shows when there is no valid marker, which leaves the third code empty.
    m_markerNote->setVisible(c->qrCode3.isEmpty());
    auto *third = codeColumn(c->qrCode3, fixedText("签到码，管理App扫，码带时间戳"), 3);
    third->layout()->addWidget(m_markerNote);
    form->addWidget(line({codeColumn(c->qrCode1, fixedText("定位码，微信/小程序扫"), 1),
                          codeColumn(c->qrCode2, fixedText("签收码，微信/小程序扫"), 2), third},
                         24, Qt::AlignTop));
    form->addStretch(1);

    // WidgetWithChildrenShortcut fires only while focus is inside this page.
    auto *saveKey = new QShortcut(QKeySequence::Save, this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(saveKey, &QShortcut::activated, c, [c] { c->onSave(); });
    // A theme change redraws with kPub, so the bar's state colour is taken again.
    connect(&AppTheme::instance(), &AppTheme::changed, this, [this] { redraw({kPub}); });
    setController(m_controller);
    // An empty list redraws everything, so the widgets show the controller's state before the
    // first load.
    redraw({});
}

// n is 1, 2 or 3 and selects the slot n - 1 in m_codes.
QWidget *ProdPubPage::codeColumn(const QString &text, const QString &caption, int n)
{
    auto *box = new QWidget;
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);
    auto *code = new QrCodeWidget(text, kQrSide);
    code->setObjectName(QStringLiteral("pub_qr_") + QString::number(n));
    code->setToolTip(text);
    code->setCursor(Qt::PointingHandCursor);
    ProdPubController *c = m_controller;
    connect(code, &QrCodeWidget::doubleClicked, c, [c, code] {
        // The box at one device pixel per unit, whatever the screen's scale.
        c->onSaveQrcode(QrCode::image(code->text(), kQrSide));
    });
    m_codes[n - 1] = code;
    col->addWidget(code, 0, Qt::AlignHCenter);
    auto *label = new TextWidget(caption, 14, 500);
    label->setObjectName(QStringLiteral("pub_qr_caption_") + QString::number(n));
    label->setAlignment(Qt::AlignHCenter);
    label->setFixedWidth(kQrSide);
    col->addWidget(label);
    box->setFixedWidth(kQrSide);
    return box;
}

void ProdPubPage::openDatePicker()
{
    ProdPubController *c = m_controller;
    DatePickerDialog::pick(this, c->termDateTime.date(), [c](const QDate &day) { c->onPickDate(day); });
}

void ProdPubPage::openTimePicker()
{
    ProdPubController *c = m_controller;
    TimePickerDialog::pick(this, c->termDateTime.time(), [c](const QTime &time) { c->onPickTime(time); });
}

void ProdPubPage::redraw(const QStringList &ids)
{
    // Returns when the page has no widgets, or the update names ids and none of them is kPub.
    if (!m_allowed || (!ids.isEmpty() && !ids.contains(kPub)))
        return;
    ProdPubController *c = m_controller;
    const qint64 stat = c->prod.stat();
    m_bar->setTitle(ProdPubController::stateTitle(stat));
    m_bar->setTitleColor(stateColor(stat));
    // Only one of the two buttons shows: online when the project is not online, offline when it
    // is.
    m_online->setVisible(!c->isOnline());
    m_offline->setVisible(c->isOnline());
    m_sale->setValue(QString::number(c->prod.sale()) + QStringLiteral(" ") + fixedText("份"));
    // Text is set only where it differs, so the box being typed in, whose text already equals the
    // field, is left alone.
    if (m_stock->text() != c->stockBox)
        m_stock->setText(c->stockBox);
    if (m_quota->text() != c->quotaBox)
        m_quota->setText(c->quotaBox);
    m_noTerm->setGroupValue(c->termMode);
    m_term->setGroupValue(c->termMode);
    // The date and time buttons show only when a term is set.
    const bool term = c->termMode == 1;
    m_date->setVisible(term);
    m_time->setVisible(term);
    // The time of day on the 24-hour clock: the picker sets hours 0-23.
    m_date->label()->setText(c->termDateTime.toString(QStringLiteral("yyyy年MM月dd日")));
    m_time->label()->setText(c->termDateTime.toString(QStringLiteral("HH:mm:ss")));
}
