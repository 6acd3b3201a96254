#pragma once

#include "ui/page_widget.h"

class ActorInfoController;
class AvatarWidget;
class ButtonWidget;
class FormField;
class TextWidget;

// "添加管理用户": the account field with its search button, the user found (picture and nickname)
// or "请输入已注册账户", whether he can be added, and "添加".
class ActorPage final : public PageWidget {
    Q_OBJECT
public:
    explicit ActorPage(QWidget *parent = nullptr);

    ActorInfoController *infoController() const;
    FormField *acctField() const { return m_acct; }
    QWidget *searchButton() const { return m_search; }
    QWidget *foundRow() const { return m_found; }
    AvatarWidget *foundAvatar() const { return m_avatar; }
    TextWidget *foundNick() const { return m_nick; }
    TextWidget *prompt() const { return m_prompt; }
    TextWidget *status() const { return m_status; }
    ButtonWidget *addButton() const { return m_add; }

protected:
    void redraw(const QStringList &ids) override;

private:
    FormField *m_acct;
    QWidget *m_search;
    QWidget *m_found;
    AvatarWidget *m_avatar;
    TextWidget *m_nick;
    TextWidget *m_prompt;
    TextWidget *m_status;
    ButtonWidget *m_add;
};
