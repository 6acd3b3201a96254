#pragma once

#include "controllers/controller.h"

#include <QCoroTask>
#include <QString>
#include <QVariant>

// The new-user form: registers an account on a person's behalf, with the signed-in staff member
// as its inviter.
class UserAddController final : public Controller {
    Q_OBJECT
public:
    static constexpr int kNavigator = 7; // the users section
    static constexpr int kMinPassword = 6;

    using Controller::Controller;

    // The fields as typed.
    QString acct;
    QString passwd;
    QString passwd2;
    QString nick;
    QString remark;
    qint64 gender = 1; // 1 male, 2 female
    qint64 ship = 1;   // 1 friend, 2 relative, 3 customer

    void onSetGender(const QVariant &value);
    void onSetShip(const QVariant &value);
    // Checks the form and registers the account; goes back to the list when it is made.
    QCoro::Task<> onSave();

    // Anything typed or chosen differs from the form as it started (empty) or last registered.
    bool hasUnsavedChanges() const override;
    // Registers the account as "保存" does, without going back.
    QCoro::Task<bool> saveChanges() override;
    // Back to the form as it started or last registered.
    void discardChanges() override;
    // F5 has nothing to load again here.
    bool reloadsOnKey() const override { return false; }

private:
    struct Fields {
        QString acct, passwd, passwd2, nick, remark;
        qint64 gender = 1;
        qint64 ship = 1;
        bool operator==(const Fields &) const = default;
    };
    Fields fields() const;

    // The registration itself; true once the account was made.
    QCoro::Task<bool> regist();
    bool m_saving = false;
    Fields m_stored; // the form as it started or last registered
};
