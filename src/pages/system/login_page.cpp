/*
 * Builds the sign-in page. Each field writes its text into LoginController on every change. Enter
 * in the account moves to the password, and Enter in the password or "登录" signs in. redraw shows
 * or clears the messages according to the controller. keptOnRebuild passes the typed account to
 * the page made again, which reads it back from args.
 */
#include "pages/system/login_page.h"

#include "controls/button_widget.h"
#include "controls/icon_widget.h"
#include "controls/text_form_widget.h"
#include "controls/text_widget.h"
#include "i18n/translation.h"
#include "pages/system/login_controller.h"
#include "ui/appearance_menu.h"
#include "ui/window_util.h"
#include "utils/validator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

LoginPage::LoginPage(const QVariantMap &args, QWidget *parent) : PageWidget(parent)
{
    setObjectName(QStringLiteral("loginPage"));
    auto *controller = new LoginController;
    setController(controller);
    // An account kept from a rebuild wins over the default account setting.
    if (args.contains(QStringLiteral("account")))
        controller->account = args.value(QStringLiteral("account")).toString();
    WindowUtil::setWindow(350, 500);

    auto *column = new QVBoxLayout(this);
    // The settings button sits in the top margin, so the form stays where it was.
    column->setContentsMargins(28, 8, 8, 28);
    column->setSpacing(0);

    // Language and theme, before signing in.
    auto *appearance = ButtonWidget::icon(IconWidget::icon(QStringLiteral("settings"), 20), {});
    appearance->setObjectName(QStringLiteral("appearanceButton"));
    appearance->setFixedSize(28, 28);
    appearance->setRadius(14);
    appearance->setToolTip(trText(QStringLiteral("my_setting")));
    appearance->setAccessibleName(trText(QStringLiteral("my_setting")));
    appearance->setOnTap([appearance] { AppearanceMenu::openBelow(appearance); });
    column->addWidget(appearance, 0, Qt::AlignRight);
    auto *form = new QVBoxLayout;
    form->setContentsMargins(0, 0, 20, 0);
    form->setSpacing(14);
    column->addLayout(form, 1);

    auto *logo = new QLabel;
    logo->setObjectName(QStringLiteral("loginLogo"));
    logo->setFixedSize(120, 120);
    // Rendered at the screen's pixel ratio so the logo stays sharp on high-density displays.
    logo->setPixmap(IconWidget::render(IconWidgetType::svg, QStringLiteral(":/assets/images/logo.svg"), 120, QColor(),
                                       devicePixelRatioF()));
    form->addWidget(logo, 0, Qt::AlignHCenter);
    form->addSpacing(8);

    TextFormWidget::Options account;
    account.prefixIcon = QStringLiteral("person");
    // The same rule and limit as LoginController::validate, which redraw relies on for matching
    // messages.
    account.validator = Validator::valRequired(LoginController::kFieldMax);
    account.autofocus = true;
    // Shows the controller's starting account, the default or the kept one.
    account.text = controller->account;
    m_account = new TextFormWidget(trText(QStringLiteral("user_acct")), account);
    m_account->setObjectName(QStringLiteral("accountField"));
    connect(m_account, &FormField::textChanged, controller,
            [controller](const QString &t) { controller->account = t; });
    form->addWidget(m_account);

    TextFormWidget::Options password;
    password.prefixIcon = QStringLiteral("lock");
    password.validator = Validator::valRequired(LoginController::kFieldMax);
    // The password is hidden as it is typed.
    password.obscureText = true;
    m_password = new TextFormWidget(trText(QStringLiteral("user_passwd")), password);
    m_password->setObjectName(QStringLiteral("passwordField"));
    connect(m_password, &FormField::textChanged, controller,
            [controller](const QString &t) { controller->password = t; });
    connect(m_password, &FormField::submitted, controller, [controller] { controller->onLogin(); });
    // Enter in the account does not sign in; it only moves to the password.
    connect(m_account, &FormField::submitted, this, [this] { m_password->field()->setFocus(); });
    form->addWidget(m_password);

    auto *forgot = ButtonWidget::textFilled(trText(QStringLiteral("user_pwd_forgot")), ThemeColor(), ColorRole::primary,
                                            4, [controller] { controller->onForgot(); });
    forgot->setObjectName(QStringLiteral("forgotLink"));
    form->addWidget(forgot, 0, Qt::AlignRight);

    m_signIn = ButtonWidget::primary(trText(QStringLiteral("login_sign_in")), 120, 40,
                                     [controller] { controller->onLogin(); });
    m_signIn->setObjectName(QStringLiteral("signInButton"));
    form->addWidget(m_signIn, 0, Qt::AlignHCenter);
    form->addStretch(1);
}

QVariantMap LoginPage::keptOnRebuild() const
{
    // The account typed so far, handed to the constructor's args when the page is made again.
    return {{QStringLiteral("account"), loginController()->account}};
}

LoginController *LoginPage::loginController() const
{
    return static_cast<LoginController *>(controller());
}

void LoginPage::redraw(const QStringList &ids)
{
    // Only the "login" id, or a full redraw, touches the messages.
    if (!ids.isEmpty() && !ids.contains(QStringLiteral("login")))
        return;
    const LoginController *c = loginController();
    // The same rules give the same messages under the fields.
    if (c->accountError.isEmpty())
        m_account->clearError();
    else
        m_account->validate();
    if (c->passwordError.isEmpty())
        m_password->clearError();
    else
        m_password->validate();
}
