/*
 * Builds the merchant editor and keeps it in step with ShopInfoController. The app bar's buttons
 * and every input's edits write into the controller's form, and the controller's update ids
 * ("shop_form", "shop_check", "shop_logo", "shop_bar") tell redraw which part to refill from it.
 * Each TitleInputWidget is bound to one Form field through a member pointer, and Enter in any
 * input saves. Deleting goes through ShopDelDialog, which calls runDelete once confirmed; the
 * dialog is closed again when the delete did not happen.
 */
#include "pages/shop/shop_info_page.h"

#include "controls/avatar_widget.h"
#include "controls/button_flat_widget.h"
#include "controls/button_widget.h"
#include "controls/form_field.h"
#include "controls/text_widget.h"
#include "controls/title_input_widget.h"
#include "controls/title_widget.h"
#include "i18n/fixed_texts.h"
#include "pages/shop/shop_del_dialog.h"
#include "pages/shop/shop_info_controller.h"
#include "ui/app_bar_widget.h"
#include "ui/app_theme.h"
#include "ui/window_util.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int kLabelWidth = 100;
constexpr int kLogoSide = 200;

} // namespace

ShopInfoPage::ShopInfoPage(const QVariantMap &args, int navId, QWidget *parent) : PageWidget(parent)
{
    setObjectName(QStringLiteral("shopInfoPage"));
    // navId goes to the controller as well, so it closes the editor in the navigator that opened
    // it.
    auto *c = new ShopInfoController(args, navId);
    setController(c);
    // Inside the main window the window has this size already; sizing it again would only undo
    // the user's own (a maximised window, say).
    if (navId == 0)
        WindowUtil::setWindow(1600, 900);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_bar = new AppBarWidget(fixedText("商家信息"), AppBarWidget::Look::theme);
    m_bar->setBackground(&AppColors::lightGreen);
    m_close = new ButtonFlatWidget(fixedText("关闭"), QStringLiteral("close"), [c] { c->onQuit(); },
                                   {.color = ColorRole::primary});
    m_close->setObjectName(QStringLiteral("closeButton"));
    m_delete = new ButtonFlatWidget(fixedText("删除"), QStringLiteral("delete"), [this] { askDelete(); },
                                    {.color = ColorRole::danger});
    m_delete->setObjectName(QStringLiteral("deleteButton"));
    m_save = new ButtonFlatWidget(fixedText("保存    "), QStringLiteral("save"), [c] { c->onSave(); },
                                  {.color = ColorRole::primary});
    m_save->setObjectName(QStringLiteral("saveButton"));
    m_bar->addAction(m_close);
    m_bar->addAction(m_delete);
    m_bar->addAction(m_save);
    m_bar->setTrailingSpace(8);
    column->addWidget(m_bar);

    auto *form = new QWidget;
    form->setObjectName(QStringLiteral("shopForm"));
    auto *rows = new QVBoxLayout(form);
    rows->setContentsMargins(20, 20, 20, 20);
    rows->setSpacing(14);

    // Starts empty; redraw puts text here only when the stored details could not be read.
    m_warning = new TextWidget(QString(), 14, 400, ColorRole::error);
    m_warning->setObjectName(QStringLiteral("infoWarning"));
    rows->addWidget(m_warning);

    // The picture, at 200 × 200, is itself the button: clicking it lets the user choose and crop a
    // new one.
    m_logo = new AvatarWidget(c->logo, kLogoSide);
    m_logo->setRadius(5);
    m_logoButton = ButtonWidget::icon(m_logo, [c] { c->onChangLogo(); });
    m_logoButton->setObjectName(QStringLiteral("logoButton"));
    m_logoButton->setToolTip(fixedText("选择图片"));
    auto *cover = new QHBoxLayout;
    cover->setSpacing(7);
    auto *coverTitle = new TitleWidget(fixedText("封面"), kLabelWidth);
    cover->addWidget(coverTitle, 0, Qt::AlignTop);
    cover->addWidget(m_logoButton, 0, Qt::AlignTop);
    cover->addStretch(1);
    rows->addLayout(cover);

    // Makes one titled input and binds it to a Form field. For example, &Form::owner makes each
    // edit of "法人" land in c->form.owner, which is what hasUnsavedChanges and the save work from.
    // Enter in the input saves, the same as "保存    ".
    const auto input = [&](const char *title, int width, int maxLength, const char *note,
                           QString ShopInfoController::Form::*field) {
        TitleInputOptions o;
        o.maxLength = maxLength;
        o.note = fixedText(note);
        o.onChanged = [c, field](const QString &text) { c->form.*field = text; };
        auto *w = new TitleInputWidget(fixedText(title), kLabelWidth, width, o);
        connect(w->formField(), &FormField::submitted, c, [c] { c->onSave(); });
        rows->addWidget(w);
        return w;
    };
    // The length limit is kNameMax, the same constant the name rule checks, so the input and the
    // rule agree on the longest name.
    m_name = input("名称", 320, ShopInfoController::kNameMax, "限长20字", &ShopInfoController::Form::name);
    m_name->setObjectName(QStringLiteral("nameInput"));
    m_name->formField()->setRule(&ShopInfoController::checkName);
    // Checked as the user types.
    connect(m_name, &TitleInputWidget::textChanged, m_name, [this] {
        // While redraw fills the inputs, the name is not checked, so a reload does not flag an
        // empty or short name the user never typed.
        if (!m_filling)
            m_name->validate();
    });
    m_fullName = input("企业全称", 450, 30, "工商登记名，最多30个字", &ShopInfoController::Form::fullName);
    m_owner = input("法人", 320, 20, "限长20字", &ShopInfoController::Form::owner);
    m_idno = input("营业执照", 320, 20, "最多20个字", &ShopInfoController::Form::idno);
    m_phone = input("客服电话", 320, 20, "最多20个字", &ShopInfoController::Form::phone);
    m_addr = input("地址", 450, 30, "最多30个字", &ShopInfoController::Form::addr);
    rows->addStretch(1);

    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(form);
    column->addWidget(scroll, 1);

    // Tab goes from the picture straight to the name.
    setTabOrder(m_logoButton, m_name->field()->editor());
    // Focusing the page puts the cursor in the name input.
    setFocusProxy(m_name->field()->editor());
    // Sets the buttons for a new or an existing merchant before the first redraw.
    drawBar();
}

ShopInfoController *ShopInfoPage::infoController() const
{
    // The constructor always installs a ShopInfoController, so this cast holds.
    return static_cast<ShopInfoController *>(controller());
}

void ShopInfoPage::drawBar()
{
    // A new merchant shows "关闭" but not "删除", and an existing one the reverse; "保存    " always
    // shows.
    const bool isNew = infoController()->isNew;
    m_close->setVisible(isNew);
    m_delete->setVisible(!isNew);
}

void ShopInfoPage::redraw(const QStringList &ids)
{
    // An empty id list means everything is redrawn.
    const bool all = ids.isEmpty();
    ShopInfoController *c = infoController();
    if (all || ids.contains(QStringLiteral("shop_form"))) {
        const ShopInfoController::Form form = c->form;
        // Raised only for the fill, so the name's textChanged handler skips validation until the
        // fill is done.
        m_filling = true;
        m_name->setText(form.name);
        m_fullName->setText(form.fullName);
        m_owner->setText(form.owner);
        m_idno->setText(form.idno);
        m_phone->setText(form.phone);
        m_addr->setText(form.addr);
        m_filling = false;
        // Clears a message left from text that has just been replaced.
        m_name->formField()->clearError();
        // The warning names the read error after the fixed text, and goes blank once infoError is
        // empty again.
        m_warning->setText(c->infoError.isEmpty() ? QString()
                                                  : fixedText("商家资料无法读取，重新加载(F5)读到之前不能保存：") +
                                                        c->infoError);
        m_name->field()->focusEditor();
    }
    if (all || ids.contains(QStringLiteral("shop_check"))) {
        // On request, shows the name rule's message and puts the cursor in the name.
        m_name->validate();
        m_name->field()->focusEditor();
    }
    if (all || ids.contains(QStringLiteral("shop_logo")))
        m_logo->setLogo(c->logo);
    if (all || ids.contains(QStringLiteral("shop_bar")))
        drawBar();
}

void ShopInfoPage::askDelete()
{
    // A new merchant cannot be deleted, and a second press does not stack a second dialog while
    // one is open.
    if (infoController()->isNew || (m_dialog && m_dialog->isVisible()))
        return;
    // A fresh dialog each time. m_dialog is a QPointer, so it reads null once that dialog is
    // destroyed.
    m_dialog = new ShopDelDialog([this] { runDelete(); }, this);
    m_dialog->open();
}

QCoro::Task<> ShopInfoPage::runDelete()
{
    // The editor may close and the page be destroyed during the delete, so the page is checked
    // before it is touched again.
    QPointer<ShopInfoPage> self(this);
    const bool deleted = co_await infoController()->onDel();
    // Once deleted, the editor has already closed. Otherwise the dialog is closed and the user is
    // back in the editor.
    if (!self || deleted)
        co_return;
    if (m_dialog)
        m_dialog->close();
}
