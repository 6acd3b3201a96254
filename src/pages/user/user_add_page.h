#pragma once

#include "ui/page_widget.h"

class ButtonFlatWidget;
class RadioWidget;
class TitleInputWidget;
class UserAddController;

// The new-user form ("/add" in the users section): account, password twice, gender, nickname,
// relationship and remark; the save action (or Ctrl+S, or Enter in the nickname) registers the
// account. Enter in the other one-line fields moves on to the next one.
class UserAddPage final : public PageWidget {
    Q_OBJECT
public:
    explicit UserAddPage(QWidget *parent = nullptr);

    UserAddController *addController() const { return m_controller; }
    TitleInputWidget *acctField() const { return m_acct; }
    TitleInputWidget *passwdField() const { return m_passwd; }
    TitleInputWidget *passwd2Field() const { return m_passwd2; }
    TitleInputWidget *nickField() const { return m_nick; }
    TitleInputWidget *remarkField() const { return m_remark; }
    ButtonFlatWidget *saveButton() const { return m_save; }
    QList<RadioWidget *> genderRadios() const { return m_genders; }
    QList<RadioWidget *> shipRadios() const { return m_ships; }

protected:
    void redraw(const QStringList &ids) override;

private:
    UserAddController *m_controller;
    TitleInputWidget *m_acct;
    TitleInputWidget *m_passwd;
    TitleInputWidget *m_passwd2;
    TitleInputWidget *m_nick;
    TitleInputWidget *m_remark;
    ButtonFlatWidget *m_save;
    QList<RadioWidget *> m_genders;
    QList<RadioWidget *> m_ships;
};
