#pragma once

#include "ui/page_widget.h"

class LoginController;
class TextFormWidget;
class ButtonWidget;

// The sign-in screen, 350 × 500: logo, account and password, the forgot link and "登录".
class LoginPage final : public PageWidget {
    Q_OBJECT
public:
    // args: "account", the account typed before the page was made again (a new language).
    explicit LoginPage(const QVariantMap &args = {}, QWidget *parent = nullptr);
    QVariantMap keptOnRebuild() const override;

    LoginController *loginController() const;
    TextFormWidget *accountField() const { return m_account; }
    TextFormWidget *passwordField() const { return m_password; }
    ButtonWidget *signInButton() const { return m_signIn; }

protected:
    void redraw(const QStringList &ids) override;

private:
    TextFormWidget *m_account;
    TextFormWidget *m_password;
    ButtonWidget *m_signIn;
};
