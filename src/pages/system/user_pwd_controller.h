#pragma once

#include "controllers/controller.h"

#include <QCoroTask>
#include <QString>

class QTimer;

// The password reset: the account is checked, a code is sent to it and typed back, then the new
// password is set twice and saved with the code. A backend that answers the code compares it here;
// one that keeps it to itself (answers it empty) decides when the password is saved.
class UserPwdController final : public Controller {
    Q_OBJECT
public:
    explicit UserPwdController(QString acct, QObject *parent = nullptr);

    QString acct;
    qint64 uid = 0;
    bool verified = false;
    int countdown = 0;
    // The code the backend answered; what the user types must equal it. Empty when the backend
    // keeps it to itself.
    QString code;
    // A code was sent since the screen opened (so one typed can be tried).
    bool codeSent = false;
    QString pinCode;
    QString passwd;
    QString passwd2;

    static constexpr int kCountdownSeconds = 60;
    // SetPasswd's answer when the code is wrong, used up or expired.
    static constexpr qint64 kCodeRefused = 3;
    static constexpr int kMinPassword = 6;

    void onReady() override;
    void onClose() override;

    QCoro::Task<> onSend();
    void onNext();
    void onPrev();
    QCoro::Task<> onSave();

    // One second of the countdown; the timer calls it, tests may too.
    void tick();
    QString sendLabel() const;
    bool canSend() const { return countdown <= 0 && !verified; }
    // The typed code was compared with the answered one and matched (the green check mark).
    bool codeConfirmed() const { return verified && !code.isEmpty(); }
    // Interval of the countdown timer in milliseconds (tests shorten it).
    void setTickInterval(int ms);
    bool countdownRunning() const;

private:
    QCoro::Task<> _checkAccount();
    void stopCountdown();

    QTimer *m_timer;
};
