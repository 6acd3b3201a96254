#pragma once

#include "controllers/controller.h"
#include "utils/validator.h"

#include <QCoroTask>
#include <QString>

// The add page ("/opa" of the staff section): finds a registered user by account and adds him as
// a staff member of the current merchant, without rights.
class ActorInfoController final : public Controller {
    Q_OBJECT
public:
    using Controller::Controller;

    static constexpr int kNavId = 6;
    static constexpr int kAcctMin = 2;
    static constexpr int kAcctMax = 20;
    // HasAcct's answer for an account nobody registered, GetACL's for a user without rights here.
    static constexpr qint64 kNotFound = 4;

    QString acct;         // the account field's text
    bool found = false;   // the last search found a registered user
    bool addable = false; // ... who is not yet staff of this merchant
    bool checked = false; // ... and whether he is staff here is known
    qint64 foundId = 0;
    QString foundNick;

    // The account field's rules: required, at least 2 and at most 20 characters.
    static FieldRule acctRule();

    // Finds the user with the typed account and whether he may be added.
    QCoro::Task<> onSearch();
    // Adds the found user; back to the staff list when done.
    QCoro::Task<> onAdd();

private:
    quint64 m_search = 0; // raised by every search: only the latest one's answers are taken
    bool m_adding = false;
};
