#include "pages/user/user_add_controller.h"

#include "api/fail_text.h"
#include "api/hashes.h"
#include "api/qel_user.h"
#include "i18n/fixed_texts.h"
#include "services/loading.h"
#include "services/navigation.h"
#include "services/session.h"
#include "utils/validator.h"

#include <QPointer>

void UserAddController::onSetGender(const QVariant &value)
{
    gender = value.isValid() ? value.toLongLong() : 0;
    update({QStringLiteral("user_add")});
}

void UserAddController::onSetShip(const QVariant &value)
{
    ship = value.isValid() ? value.toLongLong() : 0;
    update({QStringLiteral("user_add")});
}

QCoro::Task<> UserAddController::onSave()
{
    const QString account = acct.trimmed();
    if (!Validator::isEmail(account) && !Validator::isPhone(account)) {
        Loading::toast(fixedText("帐户格式不合格"));
        co_return;
    }
    if (passwd.size() < kMinPassword) {
        Loading::toast(fixedText("密码为空/太短"));
        co_return;
    }
    if (passwd2 != passwd) {
        Loading::toast(fixedText("密码不一致"));
        co_return;
    }

    QPointer<UserAddController> self(this);
    Loading::Busy busy = Loading::busy();
    quser::RegistReq req;
    req.set_inviter(Session::to().uid());
    req.set_ship(ship);
    req.set_remark(pbstr(remark.trimmed()));
    req.set_acct(pbstr(account));
    // The password exactly as typed, blanks included.
    req.set_passwd(pbstr(qelMd5(passwd)));
    req.set_nick(pbstr(nick.trimmed()));
    req.set_gender(gender);
    auto reply = co_await QelUser::to().regist(req);
    if (const Failure failure = failureOf(reply, FailForm::server().thrown(QStringLiteral("err_app")))) {
        busy.fail(failure);
        co_return;
    }
    busy.success();
    if (self)
        Navigation::to().back({}, kNavigator);
}
