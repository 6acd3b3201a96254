#pragma once

#include "controllers/controller.h"

#include <QCoroTask>
#include <QString>

// The sign-in screen: account and password, the forgot link, and the sign-in itself.
class LoginController final : public Controller {
    Q_OBJECT
public:
    explicit LoginController(QObject *parent = nullptr);

    // The longest account and password accepted.
    static constexpr int kFieldMax = 20;

    // The fields as typed; the account starts with the default account setting.
    QString account;
    QString password;
    // The messages shown under the fields after a failed validation.
    QString accountError;
    QString passwordError;

    void onReady() override;
    // Validates, signs in and moves on to the merchant choice.
    QCoro::Task<> onLogin();
    void onForgot();

    // Both fields pass their rules; the messages are set either way.
    bool validate();
};
