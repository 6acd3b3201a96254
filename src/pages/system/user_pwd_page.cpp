/*
 * Lays out the reset screen and mirrors the controller into it. Field edits write straight into
 * the controller's pinCode, passwd and passwd2, and each button calls one of its handlers. redraw
 * reads the controller back and, based on verified, shows either the code step (code field, Send,
 * Next) or the password step (read-only code, two password fields, Prev, Save). The constructor
 * calls redraw once so the first state shows before any update.
 */
#include "pages/system/user_pwd_page.h"

#include "controls/button_widget.h"
#include "controls/icon_widget.h"
#include "controls/text_field.h"
#include "controls/text_form_widget.h"
#include "controls/text_widget.h"
#include "i18n/translation.h"
#include "pages/system/user_pwd_controller.h"
#include "ui/app_bar_widget.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

UserPwdPage::UserPwdPage(const QVariantMap &args, QWidget *parent) : PageWidget(parent)
{
    setObjectName(QStringLiteral("userPwdPage"));
    // The account comes from the "acct" argument; if it is missing, the account is an empty
    // string.
    auto *controller = new UserPwdController(args.value(QStringLiteral("acct")).toString());
    setController(controller);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new AppBarWidget(trText(QStringLiteral("my_set_passwd")), AppBarWidget::Look::theme));

    auto *body = new QVBoxLayout;
    body->setContentsMargins(24, 16, 24, 24);
    body->setSpacing(14);
    column->addLayout(body, 1);

    auto *acct = new TextWidget(controller->acct, 18, 500, ColorRole::onSurface);
    acct->setObjectName(QStringLiteral("accountText"));
    body->addWidget(acct);

    auto *codeRow = new QHBoxLayout;
    codeRow->setSpacing(8);
    TextFormWidget::Options code;
    code.prefixIcon = QStringLiteral("shield");
    m_code = new TextFormWidget(trText(QStringLiteral("pin_code")), code);
    m_code->setObjectName(QStringLiteral("codeField"));
    // The controller is the connection's context, so the connection ends when the controller is
    // destroyed.
    connect(m_code, &FormField::textChanged, controller, [controller](const QString &t) { controller->pinCode = t; });
    codeRow->addWidget(m_code, 1);
    // Visible only when codeConfirmed, meaning the code was compared on this side.
    m_verified = IconWidget::icon(QStringLiteral("check_circle"), 24, ThemeColor::of(ColorRole::success));
    m_verified->setObjectName(QStringLiteral("verifiedMark"));
    codeRow->addWidget(m_verified, 0, Qt::AlignTop | Qt::AlignHCenter);
    m_send = ButtonWidget::textRoundFilled(controller->sendLabel(), ColorRole::primaryContainer,
                                           [controller] { controller->onSend(); });
    m_send->setObjectName(QStringLiteral("sendButton"));
    codeRow->addWidget(m_send, 0, Qt::AlignTop);
    body->addLayout(codeRow);

    TextFormWidget::Options hidden;
    hidden.prefixIcon = QStringLiteral("lock");
    // The same options, with obscured text, serve both password fields.
    hidden.obscureText = true;
    m_passwd = new TextFormWidget(trText(QStringLiteral("user_passwd")), hidden);
    m_passwd->setObjectName(QStringLiteral("newPasswordField"));
    connect(m_passwd, &FormField::textChanged, controller, [controller](const QString &t) { controller->passwd = t; });
    body->addWidget(m_passwd);
    m_passwd2 = new TextFormWidget(trText(QStringLiteral("user_rew_pwd")), hidden);
    m_passwd2->setObjectName(QStringLiteral("repeatPasswordField"));
    connect(m_passwd2, &FormField::textChanged, controller,
            [controller](const QString &t) { controller->passwd2 = t; });
    body->addWidget(m_passwd2);

    auto *buttons = new QHBoxLayout;
    m_prev =
        ButtonWidget::primary(trText(QStringLiteral("botton_prev")), 110, 40, [controller] { controller->onPrev(); });
    m_prev->setObjectName(QStringLiteral("prevButton"));
    m_next =
        ButtonWidget::primary(trText(QStringLiteral("botton_next")), 110, 40, [controller] { controller->onNext(); });
    m_next->setObjectName(QStringLiteral("nextButton"));
    m_save =
        ButtonWidget::primary(trText(QStringLiteral("menu_save")), 110, 40, [controller] { controller->onSave(); });
    m_save->setObjectName(QStringLiteral("saveButton"));
    buttons->addWidget(m_prev);
    buttons->addStretch(1);
    buttons->addWidget(m_next);
    buttons->addWidget(m_save);
    body->addLayout(buttons);
    body->addStretch(1);

    // An empty id list redraws everything.
    redraw({});
}

UserPwdController *UserPwdPage::pwdController() const
{
    return static_cast<UserPwdController *>(controller());
}

void UserPwdPage::redraw(const QStringList &ids)
{
    // Any other id list without "my_passwd" is ignored; an empty list always redraws.
    if (!ids.isEmpty() && !ids.contains(QStringLiteral("my_passwd")))
        return;
    const UserPwdController *c = pwdController();
    // Comparing first leaves the field untouched while the user types, yet lets onSend's cleared
    // pinCode empty it.
    if (m_code->text() != c->pinCode)
        m_code->setText(c->pinCode);
    // Once verified, the code is locked; onPrev clears verified, which unlocks it.
    m_code->field()->setReadOnly(c->verified);
    m_verified->setVisible(c->codeConfirmed());
    m_send->setLabelText(c->sendLabel());
    m_send->setEnabled(c->canSend());
    m_passwd->setVisible(c->verified);
    m_passwd2->setVisible(c->verified);
    // Next is never shown at the same time as Prev and Save.
    m_next->setVisible(!c->verified);
    m_prev->setVisible(c->verified);
    m_save->setVisible(c->verified);
}
