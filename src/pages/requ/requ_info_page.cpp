/*
 * Builds the detail page of one application around a RequInfoController. It has an app bar with
 * step buttons, then three side-by-side columns: the application with its log, the beneficiary
 * over the answered questions, and the health cards. The buttons are made once, in the
 * constructor, from the steps the controller's actions() offers. The columns are rebuilt from
 * scratch by redraw when the controller reports "log", "due" or "cards", and all of them on a
 * theme change, each through fill swapping a slot's content. Refusal and shipping collect text in
 * a FormDialog whose input writes into the controller's infoText, and _sendAndClose then sends the
 * step and closes the dialog.
 */
#include "pages/requ/requ_info_page.h"

#include "components/actlog_widget.h"
#include "components/awe_parts.h"
#include "components/awe_show_list.h"
#include "components/hd_card_widget.h"
#include "components/hd_user_widget.h"
#include "components/requ_item_widget.h"
#include "controls/button_flat_widget.h"
#include "controls/divider_widget.h"
#include "controls/ex_widget.h"
#include "controls/form_dialog.h"
#include "controls/input_widget.h"
#include "controls/text_widget.h"
#include "controls/themed_icon.h"
#include "controls/title_text_widget.h"
#include "i18n/fixed_texts.h"
#include "models/hd_card_model.h"
#include "models/requ_codes.h"
#include "pages/requ/requ_colors.h"
#include "ui/app_bar_widget.h"
#include "ui/app_theme.h"
#include "utils/memory_trim.h"
#include "utils/time_util.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// Fixed width of the application and beneficiary columns.
constexpr int kColumnWidth = 500;
// Label and value widths of a field row. 80 + 380 plus the card's 12 px side margins gives 484,
// inside the 500 px column.
constexpr int kLabelWidth = 80;
constexpr int kValueWidth = 380;
// Width of each health card. The card column's minimum is 60 px more (360), leaving room for the
// card's 12 px margins and the 20 px list indent.
constexpr int kCardListWidth = 300;
// The answers' list is at least this high; it grows with the page.
constexpr int kAnswersMinHeight = 120;

TextWidget *heading(const QString &text)
{
    auto *t = new TextWidget(text, 15, 700);
    t->setContentsMargins(0, 6, 0, 4);
    return t;
}

TitleTextWidget *field(const QString &label, const QString &value, const QString &name)
{
    auto *row = new TitleTextWidget(label, kLabelWidth, value, kValueWidth);
    row->setObjectName(name);
    return row;
}

// A card of one colour holding a column of parts; returns the card and gives the column.
QWidget *card(const QColor &color, QVBoxLayout **column, const QString &name)
{
    // The inner layout is handed back through column, so the caller fills the card after it has
    // been wrapped in the DecoratedBox.
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(12, 10, 12, 12);
    layout->setSpacing(4);
    *column = layout;
    auto *box = new DecoratedBox(content, Decoration{.color = color, .radius = 8});
    box->setObjectName(name);
    return box;
}

// Replaces what a slot holds; a content that stretches takes the slot's whole height.
void fill(QWidget *slot, QWidget *content, bool stretch = false)
{
    // The slot must carry the QVBoxLayout that makeSlot gives it.
    auto *layout = static_cast<QVBoxLayout *>(slot->layout());
    // The old content goes first, so each build replaces what the slot showed rather than adding
    // to it.
    awe_parts::clearLayout(layout);
    if (content) {
        layout->addWidget(content, stretch ? 1 : 0);
        content->show();
    }
    // Non-stretching content is pushed to the top by a stretch under it. Stretching content takes
    // the whole height instead.
    if (!stretch)
        layout->addStretch(1);
    // Passing null leaves the slot empty and hidden.
    slot->setVisible(content != nullptr);
}

// A column that scrolls up and down within its own height.
QScrollArea *scrolled(QWidget *column, const QString &name)
{
    auto *scroll = new QScrollArea;
    scroll->setObjectName(name);
    scroll->setFrameShape(QFrame::NoFrame);
    // Horizontal scrolling is off and widgetResizable makes the column follow the area's width, so
    // only the height scrolls.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setWidget(column);
    return scroll;
}

// An empty slot with a zero-margin, zero-spacing vertical layout, the shape fill expects.
QWidget *makeSlot(const QString &name)
{
    auto *slot = new QWidget;
    slot->setObjectName(name);
    auto *layout = new QVBoxLayout(slot);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return slot;
}

} // namespace

RequInfoPage::RequInfoPage(const QVariantMap &args, QWidget *parent)
    : PageWidget(parent), m_controller(new RequInfoController(args))
{
    setObjectName(QStringLiteral("requ_info_page"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_bar = new AppBarWidget(fixedText("申请单详情"), AppBarWidget::Look::theme);
    m_bar->setBackground(AppColors::lightGreen());
    struct Offered {
        RequAction action;
        QString label;
        QString icon;
        ColorRole color;
        QString name;
    };
    // The order of this list is the order of the buttons in the bar.
    const QList<Offered> offered{
        {RequAction::approve, fixedText("同意"), QStringLiteral("check_circle"), ColorRole::success,
         QStringLiteral("requApprove")},
        {RequAction::reject, fixedText("拒绝"), QStringLiteral("cancel"), ColorRole::danger,
         QStringLiteral("requReject")},
        {RequAction::ship, fixedText("发货"), QStringLiteral("local_shipping"), ColorRole::primary,
         QStringLiteral("requShip")},
        {RequAction::archive, fixedText("归档下载"), QStringLiteral("file_download"), ColorRole::success,
         QStringLiteral("requArchive")},
    };
    // actions() is read once: the buttons are never rebuilt. A successful step replaces the
    // section with a fresh list through navigation.
    const QList<RequAction> actions = m_controller->actions();
    for (const Offered &o : offered) {
        if (!actions.contains(o.action))
            continue;
        auto *button = new ButtonFlatWidget(o.label, o.icon,
                                            [this, a = o.action] {
                                                switch (a) {
                                                case RequAction::approve:
                                                    m_controller->onApprove();
                                                    break;
                                                case RequAction::reject:
                                                    onRejectTap();
                                                    break;
                                                case RequAction::ship:
                                                    onShipTap();
                                                    break;
                                                case RequAction::archive:
                                                    m_controller->exp2PDF();
                                                    break;
                                                }
                                            },
                                            {.color = o.color});
        button->setObjectName(o.name);
        m_bar->addAction(button);
        // Buttons are kept by their action's int value.
        m_buttons.insert(int(o.action), button);
    }
    m_bar->setTrailingSpace(16);
    column->addWidget(m_bar);

    // Three columns as high as the page, each scrolling within itself: the application (its log
    // may be long), the beneficiary over the answers, the health cards.
    auto *body = new QWidget;
    m_row = new QHBoxLayout(body);
    m_row->setContentsMargins(10, 10, 10, 10);
    m_row->setSpacing(10);
    m_requColumn = makeSlot(QStringLiteral("requColumn"));
    m_requColumn->setFixedWidth(kColumnWidth);
    m_dueColumn = makeSlot(QStringLiteral("dueColumn"));
    m_dueColumn->setFixedWidth(kColumnWidth);
    m_cardColumn = makeSlot(QStringLiteral("cardColumn"));
    m_cardColumn->setMinimumWidth(kCardListWidth + 60);
    QScrollArea *requScroll = scrolled(m_requColumn, QStringLiteral("requInfoScroll"));
    // Widened by the scroll bar's width so the bar never covers the 500 px column.
    requScroll->setFixedWidth(kColumnWidth + requScroll->verticalScrollBar()->sizeHint().width());
    m_row->addWidget(requScroll);
    // The beneficiary column has no scroll area of its own; its answer list stretches to fill the
    // height and scrolls within itself.
    m_row->addWidget(m_dueColumn);
    m_cardScroll = scrolled(m_cardColumn, QStringLiteral("requCardsScroll"));
    // The card column takes the leftover width (factor 1).
    m_row->addWidget(m_cardScroll, 1);
    m_row->addStretch(0);
    column->addWidget(body, 1);

    // Colours are baked into the widgets when built, so a theme change recolours the bar and
    // rebuilds every column.
    connect(&AppTheme::instance(), &AppTheme::changed, this, [this] {
        m_bar->setBackground(AppColors::lightGreen());
        redraw({});
    });
    setController(m_controller);
    redraw({});
}

// Both the decoded answer count and the raw questionnaire size are checked. A large questionnaire
// that failed to decode still triggers the release through its byte size.
RequInfoPage::~RequInfoPage()
{
    // What a questionnaire of thousands of questions took goes back to the system.
    if (m_controller->due.lib.value_or(QList<AweModel>()).size() >= MemoryTrim::kLargeEntries ||
        qsizetype(m_controller->requ.due().size()) >= MemoryTrim::kLargeBytes)
        MemoryTrim::release();
}

void RequInfoPage::redraw(const QStringList &ids)
{
    // "log" rebuilds the application column, "due" the beneficiary and card columns, and "cards"
    // the card column alone. An empty list rebuilds all three.
    const bool all = ids.isEmpty();
    if (all || ids.contains(QStringLiteral("log")))
        buildRequColumn();
    if (all || ids.contains(QStringLiteral("due")))
        buildDueColumn();
    // The card column also follows "due", since it is hidden whenever due has no user.
    if (all || ids.contains(QStringLiteral("due")) || ids.contains(QStringLiteral("cards")))
        buildCardColumn();
}

void RequInfoPage::buildRequColumn()
{
    const qcart::RequInfo &r = m_controller->requ;
    QVBoxLayout *c = nullptr;
    QWidget *box = card(requ_colors::lightAmber(), &c, QStringLiteral("requCard"));
    c->addWidget(heading(fixedText("【申请信息】")));
    c->addWidget(field(fixedText("申请单号"), QString::fromStdString(r.sn()), QStringLiteral("requSn")));
    c->addWidget(field(fixedText("类型"), m_controller->flowText(), QStringLiteral("requFlow")));
    c->addWidget(field(fixedText("审核商户"), QString::fromStdString(r.shop()), QStringLiteral("requShop")));
    c->addWidget(field(fixedText("状态"), RequCodes::statusLabel(r.stat()), QStringLiteral("requStat")));
    c->addWidget(field(fixedText("申请人"), QString::fromStdString(r.buyer()), QStringLiteral("requBuyer")));
    c->addWidget(field(fixedText("创建时间"), TimeUtil::getTime(r.createat(), TimeUtil::kDefaultPattern),
                       QStringLiteral("requTime")));

    c->addWidget(new DividerWidget);
    c->addWidget(heading(fixedText("【物流配送】")));
    c->addWidget(field(fixedText("配送方式"), RequCodes::deliveryLabel(r.exp()), QStringLiteral("requExp")));
    const QString addr = QString::fromStdString(r.addr());
    // Express delivery decodes the address. Unreadable text is shown raw, and a decoded address
    // without a user name shows nothing. Other delivery kinds show a non-empty address as plain
    // text.
    if (r.exp() == RequCodes::kExpress) {
        const std::optional<AddrInfo> a = m_controller->address();
        if (!a) {
            // An address that cannot be read is shown as it came.
            auto *raw = new TextWidget(addr, 14, 400);
            raw->setObjectName(QStringLiteral("requAddrText"));
            // Indented by the label width plus 10 px.
            raw->setContentsMargins(kLabelWidth + 10, 0, 0, 0);
            c->addWidget(raw);
        } else if (a->user && !a->user->isEmpty()) {
            auto *lines =
                new TextWidget(*a->user + QStringLiteral(" ") + a->mobile.value_or(QString()) + QStringLiteral("\n") +
                                   a->city.value_or(QString()) + QStringLiteral(" ") + a->road.value_or(QString()),
                               14, 500);
            lines->setObjectName(QStringLiteral("requAddr"));
            auto *row = new QHBoxLayout;
            // A left margin of kLabelWidth - 24 (56 px) makes the 24 px icon end where an 80 px
            // label ends.
            row->setContentsMargins(kLabelWidth - 24, 4, 0, 4);
            row->setSpacing(8);
            row->addWidget(themedIcon(QStringLiteral("location_on"), 24, ColorRole::primary), 0, Qt::AlignVCenter);
            row->addWidget(lines, 1);
            c->addLayout(row);
        }
    } else if (!addr.isEmpty()) {
        auto *text = new TextWidget(addr, 14, 400);
        text->setObjectName(QStringLiteral("requAddrText"));
        text->setContentsMargins(kLabelWidth + 10, 0, 0, 0);
        c->addWidget(text);
    }

    c->addWidget(new DividerWidget);
    c->addWidget(heading(fixedText("【项目信息】")));
    c->addWidget(new RequItemWidget(r.gid(), QString::fromStdString(r.alias()), QString::fromStdString(r.tags()),
                                    QString::fromStdString(r.intro())));

    c->addWidget(new DividerWidget);
    c->addWidget(heading(fixedText("【过程记录】")));
    // One ActlogWidget per entry, in the order the server sent them.
    for (const qcart::ActInfo &act : m_controller->actlogs) {
        const RequInfoController::LogLine line = RequInfoController::logLine(act);
        c->addWidget(new ActlogWidget(line.time, line.status, line.action, line.picture));
    }
    fill(m_requColumn, box);
}

void RequInfoPage::buildDueColumn()
{
    const HdDueModel &due = m_controller->due;
    // Until the questionnaire decodes with a user the column stays empty and hidden. m_answers is
    // cleared so it does not point at a list that fill takes out.
    if (!due.user) {
        m_answers = nullptr;
        fill(m_dueColumn, nullptr);
        return;
    }
    QVBoxLayout *c = nullptr;
    QWidget *box = card(AppColors::lightGreen(), &c, QStringLiteral("dueCard"));
    c->addWidget(heading(fixedText("【受助者】")));
    c->addWidget(new HDUserWidget(*due.user));
    c->addWidget(new DividerWidget);
    c->addWidget(heading(fixedText("【申请资料】")));
    m_answers = new AweShowList;
    m_answers->setObjectName(QStringLiteral("requAnswers"));
    // The list stretches (factor 1), as does the card given to fill, so it takes all the height
    // below the beneficiary and never drops under 120 px.
    m_answers->setMinimumHeight(kAnswersMinHeight);
    m_answers->answers()->setAwes(due.lib.value_or(QList<AweModel>()));
    auto *indent = new QVBoxLayout;
    indent->setContentsMargins(10, 0, 0, 0);
    indent->addWidget(m_answers);
    c->addLayout(indent, 1);
    fill(m_dueColumn, box, true);
}

void RequInfoPage::buildCardColumn()
{
    // Hidden when there is no beneficiary or no cards, which includes the time while the cards are
    // still loading.
    if (!m_controller->due.user || m_controller->userHD.isEmpty()) {
        fill(m_cardColumn, nullptr);
        // The scroll area is hidden as well, or its 360 px minimum width would still hold space in
        // the row.
        m_cardScroll->hide();
        return;
    }
    m_cardScroll->show();
    QVBoxLayout *c = nullptr;
    QWidget *box = card(AppColors::lightBlue(), &c, QStringLiteral("cardsCard"));
    c->addWidget(heading(fixedText("【健康档案】")));
    auto *cards = new QVBoxLayout;
    cards->setContentsMargins(20, 0, 0, 0);
    cards->setSpacing(8);
    for (const quser::CardInfo &info : m_controller->userHD) {
        const qint64 id = info.id();
        // Each card captures its own id, and a tap opens that card's page through the controller.
        auto *cardWidget = new HDCardWidget(HDCardModel::fromPb(info), requ_colors::lightYellow(),
                                            [this, id] { m_controller->onCardTap(id); });
        cardWidget->setObjectName(QStringLiteral("requHealthCard"));
        cardWidget->setFixedWidth(kCardListWidth);
        cards->addWidget(cardWidget);
    }
    c->addLayout(cards);
    fill(m_cardColumn, box);
}

FormDialog *RequInfoPage::openTextDialog(const QString &title, const QString &hint,
                                         std::function<void(FormDialog *)> onOk)
{
    InputOptions options;
    options.type = InputWidgetType::textBorder;
    // Five lines high, starting from infoText, so text from a cancelled dialog comes back.
    options.maxLines = 5;
    options.minLines = 5;
    options.text = m_controller->infoText;
    // Holds a QPointer, so a change arriving after the controller is gone writes nothing.
    options.onChanged = [c = QPointer<RequInfoController>(m_controller)](const QString &text) {
        if (c)
            c->infoText = text;
    };
    auto *input = new InputWidget(hint, options);
    input->setObjectName(QStringLiteral("requInfoText"));
    input->setMinimumWidth(420);
    auto *dialog = new FormDialog(title, input, this);
    // The dialog is handed to onOk so the handler can mark it waiting or close it.
    dialog->setOnOk([dialog, onOk = std::move(onOk)] { onOk(dialog); });
    m_dialog = dialog;
    dialog->open();
    input->focusEditor();
    return dialog;
}

void RequInfoPage::onRejectTap()
{
    // Without the right the dialog never opens.
    if (!m_controller->mayTake(RequAction::reject))
        return;
    openTextDialog(fixedText("拒绝原因"), fixedText("拒绝具体内容"), [this](FormDialog *dialog) {
        const QString text = m_controller->infoText;
        if (m_controller->requ.stat() == RequCodes::kPlatformReview) {
            // The platform's refusal goes out and the dialog closes without waiting.
            m_controller->onReject(text);
            dialog->accept();
            return;
        }
        // At any other status the dialog shows waiting until the controller's answer arrives.
        _sendAndClose(dialog, false, text);
    });
}

void RequInfoPage::onShipTap()
{
    if (!m_controller->mayTake(RequAction::ship))
        return;
    openTextDialog(fixedText("快递信息"), fixedText("快递公司及单号，如：顺丰239384893"),
                   [this](FormDialog *dialog) { _sendAndClose(dialog, true, m_controller->infoText); });
}

// The dialog is checked before every use, since it may be gone once the await ends.
QCoro::Task<> RequInfoPage::_sendAndClose(QPointer<FormDialog> dialog, bool ship, QString text)
{
    // This page goes away when the step is taken: only the controller's answer and the dialog are
    // used after the wait.
    QPointer<RequInfoController> controller(m_controller);
    if (dialog)
        dialog->setWaiting(true);
    // The step's result is not read: the dialog stops waiting and closes whether it succeeded or
    // not.
    if (ship)
        co_await controller->onShip(text);
    else
        co_await controller->onReject(text);
    if (dialog) {
        dialog->setWaiting(false);
        dialog->accept();
    }
}
