/*
 * Runs the reset flow. onReady looks up the account's uid, onSend requests a code and starts a
 * countdown, onNext checks the typed code, onPrev steps back, and onSave sends the hashed password
 * with the code. Every state change calls update with the "my_passwd" id so the page redraws. The
 * controller owns the countdown timer and stops it on close, on Next and on Prev. Each async step
 * holds a QPointer and stops if the controller is gone after an await.
 */
#include "pages/system/user_pwd_controller.h"

#include "api/fail_text.h"
#include "api/hashes.h"
#include "api/qel_user.h"
#include "i18n/translation.h"
#include "services/loading.h"
#include "services/navigation.h"

#include <QPointer>
#include <QTimer>

UserPwdController::UserPwdController(QString account, QObject *parent)
    : Controller(parent), acct(std::move(account)), m_timer(new QTimer(this))
{
    // Ticks once a second by default; setTickInterval can change that.
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &UserPwdController::tick);
}

void UserPwdController::onReady()
{
    _checkAccount();
}

void UserPwdController::onClose()
{
    stopCountdown();
}

QCoro::Task<> UserPwdController::_checkAccount()
{
    QPointer<UserPwdController> self(this);
    quser::AcctReq req;
    req.set_acct(pbstr(acct));
    auto reply = co_await QelUser::to().hasAcct(req);
    // The screen may close while waiting, and members must not be touched after that.
    if (!self)
        co_return;
    if (!reply.ok()) {
        Loading::toast(serverText());
        co_return;
    }
    // Code 0 gives the uid that SetPasswd sends later; until then uid stays 0.
    if (reply->code() == 0) {
        uid = reply->id();
    } else if (reply->code() == 4) {
        Loading::toast(trText(QStringLiteral("acct_no_regist")));
        Navigation::to().back();
    } else {
        Loading::error(trText(QStringLiteral("err_database")));
    }
}

QCoro::Task<> UserPwdController::onSend()
{
    QPointer<UserPwdController> self(this);
    // Refused while a countdown runs, or once the code has been verified.
    if (!canSend())
        co_return;
    // Clears any typed code so an old one is not saved with the new request.
    pinCode.clear();
    update({QStringLiteral("my_passwd")});
    Loading::Busy busy = Loading::busy();
    quser::AuthCodeReq req;
    req.set_acct(pbstr(acct));
    auto reply = co_await QelUser::to().authCode(req);
    if (!self)
        co_return;
    if (!reply.ok() || reply->code() != 0) {
        busy.toast(serverText());
        co_return;
    }
    Loading::success();
    // Empty data leaves code empty, which switches onNext and onSave to the mode where the backend
    // checks the code.
    code = qstr(reply->data());
    codeSent = true;
    // The countdown starts once the overlay has gone.
    co_await busy.finish();
    if (!self)
        co_return;
    // Example: starts at 60, and each tick lowers it by one until 0 stops the timer and sendLabel
    // shows the send text again.
    countdown = kCountdownSeconds;
    m_timer->start();
    update({QStringLiteral("my_passwd")});
}

void UserPwdController::tick()
{
    if (countdown > 0)
        --countdown;
    // Using <= also covers a countdown already at 0 when tick is called directly.
    if (countdown <= 0)
        stopCountdown();
    update({QStringLiteral("my_passwd")});
}

void UserPwdController::stopCountdown()
{
    m_timer->stop();
}

void UserPwdController::setTickInterval(int ms)
{
    m_timer->setInterval(ms);
}

bool UserPwdController::countdownRunning() const
{
    return m_timer->isActive();
}

QString UserPwdController::sendLabel() const
{
    if (countdown < 1)
        return trText(QStringLiteral("pin_code_send"));
    // Example: a countdown of 42 gives "42s".
    return QString::number(countdown) + QLatin1Char('s');
}

void UserPwdController::onNext()
{
    // Without an answered code the backend checks the typed one when the password is saved.
    verified = code.isEmpty() ? codeSent && !pinCode.trimmed().isEmpty() : code == pinCode;
    // Ending the countdown here lets Send be used again if the user goes back.
    countdown = 0;
    stopCountdown();
    update({QStringLiteral("my_passwd")});
}

void UserPwdController::onPrev()
{
    verified = false;
    countdown = 0;
    stopCountdown();
    // An answered code is dropped, so a new one must be sent; a code the backend keeps can be typed again.
    if (!code.isEmpty())
        codeSent = false;
    code.clear();
    update({QStringLiteral("my_passwd")});
}

QCoro::Task<> UserPwdController::onSave()
{
    QPointer<UserPwdController> self(this);
    // Both fields are trimmed before they are compared and hashed, so leading and trailing blanks
    // never reach the stored password.
    const QString first = passwd.trimmed();
    const QString second = passwd2.trimmed();
    if (first.isEmpty() || first != second) {
        Loading::toast(trText(QStringLiteral("user_pwd_different")));
        co_return;
    }
    if (first.size() < kMinPassword) {
        // "Must > 5" in English and "不少于 6 位" in Chinese both say: at least six.
        const QString min =
            QString::number(Translation::language() == QLatin1String("en") ? kMinPassword - 1 : kMinPassword);
        // Example: a four-character password shows 5 in English and 6 in any other language.
        Loading::toast(trText(QStringLiteral("validator_password"), {{QStringLiteral("min"), min}}));
        co_return;
    }
    Loading::Busy busy = Loading::busy();
    quser::SetPasswdReq req;
    req.set_id(uid);
    // Only the MD5 of the trimmed password is sent; the code is sent trimmed.
    req.set_passwd(pbstr(qelMd5(first)));
    req.set_code(pbstr(pinCode.trimmed()));
    auto reply = co_await QelUser::to().setPasswd(req);
    // Only the local busy handle is used on this path, so no self check is needed.
    if (!reply.ok()) {
        busy.fail(failureOf(reply, FailForm::server().thrown(QStringLiteral("botton_save_fail"))));
        co_return;
    }
    // With an answered code, the compare already happened in onNext, so a refusal then falls
    // through to the general server message below.
    if (reply->code() == kCodeRefused && code.isEmpty()) {
        // The backend refused the code: back to the code step, to type it again or send a new one.
        busy.toast(trText(QStringLiteral("pin_code_wrong")));
        if (self) {
            verified = false;
            pinCode.clear();
            update({QStringLiteral("my_passwd")});
        }
        co_return;
    }
    if (reply->code() != 0) {
        busy.toast(serverText());
        co_return;
    }
    busy.toast(trText(QStringLiteral("user_pwd_ok")));
    // The success toast is shown either way; the screen goes back only if the controller still
    // exists.
    if (self)
        Navigation::to().back();
}
