/*
 * Declares the reset page, which owns its UserPwdController and exposes every control through an
 * accessor so callers can reach the fields and buttons directly. Each pointer is set in the
 * constructor, before its first redraw, and the controls belong to the page's layout.
 */
#pragma once

#include "ui/page_widget.h"

class UserPwdController;
class TextFormWidget;
class ButtonWidget;
class IconWidget;

// The password reset: the account, the code row with its countdown, then the two new passwords.
class UserPwdPage final : public PageWidget {
    Q_OBJECT
public:
    explicit UserPwdPage(const QVariantMap &args, QWidget *parent = nullptr);

    // Casts the controller that the constructor set, which is always a UserPwdController.
    UserPwdController *pwdController() const;
    TextFormWidget *codeField() const { return m_code; }
    ButtonWidget *sendButton() const { return m_send; }
    ButtonWidget *nextButton() const { return m_next; }
    ButtonWidget *prevButton() const { return m_prev; }
    ButtonWidget *saveButton() const { return m_save; }
    TextFormWidget *passwordField() const { return m_passwd; }
    TextFormWidget *repeatField() const { return m_passwd2; }
    IconWidget *verifiedMark() const { return m_verified; }

protected:
    void redraw(const QStringList &ids) override;

private:
    TextFormWidget *m_code;
    IconWidget *m_verified;
    ButtonWidget *m_send;
    TextFormWidget *m_passwd;
    TextFormWidget *m_passwd2;
    ButtonWidget *m_next;
    ButtonWidget *m_prev;
    ButtonWidget *m_save;
};
