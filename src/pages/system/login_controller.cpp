/*
 * Holds the sign-in form's values and runs the sign-in. onLogin validates the fields, checks the
 * account's format, sends the hashed password, stores the session and moves on to the merchant
 * choice. onForgot takes a well-formed account on to the password page.
 */
#include "pages/system/login_controller.h"

#include "api/fail_text.h"
#include "api/hashes.h"
#include "api/qel_user.h"
#include "i18n/translation.h"
#include "services/app_settings.h"
#include "services/loading.h"
#include "services/navigation.h"
#include "services/session.h"
#include "utils/validator.h"

namespace {

// An account is accepted only as an e-mail address or a phone number.
bool isAccount(const QString &acct)
{
    return Validator::isEmail(acct) || Validator::isPhone(acct);
}
} // namespace

LoginController::LoginController(QObject *parent) : Controller(parent), account(AppSettings::current().defaultAccount)
{
}

void LoginController::onReady()
{
    listenWindowClose();
}

bool LoginController::validate()
{
    // Each field is required and at most kFieldMax long. A message is empty when its field passes.
    accountError = Validator::checkRequired(account, kFieldMax);
    passwordError = Validator::checkRequired(password, kFieldMax);
    return accountError.isEmpty() && passwordError.isEmpty();
}

QCoro::Task<> LoginController::onLogin()
{
    // The trimmed account is used for the format check and the request, while validate checks it
    // as typed.
    const QString acct = account.trimmed();
    const bool valid = validate();
    // The page shows or clears the messages before a failed validation returns.
    update({QStringLiteral("login")});
    if (!valid)
        co_return;
    // A filled-in account that is neither an e-mail address nor a phone number is refused here,
    // before any request.
    if (!isAccount(acct)) {
        Loading::toast(trText(QStringLiteral("user_acct")));
        co_return;
    }

    // Nothing of this screen is touched after the call: it may be gone by now.
    Loading::Busy busy = Loading::busy();
    quser::LoginReq req;
    req.set_acct(pbstr(acct));
    // The password exactly as typed, blanks included.
    req.set_passwd(pbstr(qelMd5(password)));
    auto reply = co_await QelUser::to().login(req);
    // The request itself failed, so the failure is reported as a server failure.
    if (!reply.ok()) {
        busy.fail(failureOf(reply, FailForm::server()));
        co_return;
    }
    // The server answered with a non-zero code, which is shown as a plain sign-in failure.
    if (reply->code() != 0) {
        busy.toast(trText(QStringLiteral("login_failed")));
        co_return;
    }
    // The session holds the user and token before the navigation. offAllNamed leaves nothing to go
    // back to.
    co_await Session::to().login(reply->data(), qstr(reply->token()));
    busy.success();
    Navigation::to().offAllNamed(QStringLiteral("/domain"));
}

void LoginController::onForgot()
{
    const QString acct = account.trimmed();
    // Only a well-formed account goes on, passed as "acct". An empty or malformed one gets the
    // same toast as onLogin.
    if (!acct.isEmpty() && isAccount(acct)) {
        Navigation::to().toNamed(QStringLiteral("/passwd"), {{QStringLiteral("acct"), acct}});
        return;
    }
    Loading::toast(trText(QStringLiteral("user_acct")));
}
