/*
 * Holds the new-user form and registers it. The setters store picked values, fields takes a
 * snapshot of the form, and m_stored is the last saved snapshot. hasUnsavedChanges compares
 * against m_stored and discardChanges restores it. regist validates, sends the request and on
 * success moves m_stored forward; onSave and saveChanges both go through it.
 */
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
    // An empty choice, an invalid QVariant, stores 0.
    gender = value.isValid() ? value.toLongLong() : 0;
    update({QStringLiteral("user_add")});
}

void UserAddController::onSetShip(const QVariant &value)
{
    ship = value.isValid() ? value.toLongLong() : 0;
    update({QStringLiteral("user_add")});
}

UserAddController::Fields UserAddController::fields() const
{
    return Fields{acct, passwd, passwd2, nick, remark, gender, ship};
}

bool UserAddController::hasUnsavedChanges() const
{
    return fields() != m_stored;
}

void UserAddController::discardChanges()
{
    acct = m_stored.acct;
    passwd = m_stored.passwd;
    passwd2 = m_stored.passwd2;
    nick = m_stored.nick;
    remark = m_stored.remark;
    gender = m_stored.gender;
    ship = m_stored.ship;
    // "user_add_form" is sent too, so the form fields refresh from the restored values.
    update({QStringLiteral("user_add"), QStringLiteral("user_add_form")});
}

QCoro::Task<bool> UserAddController::saveChanges()
{
    const bool made = co_await regist();
    co_return made;
}

QCoro::Task<> UserAddController::onSave()
{
    QPointer<UserAddController> self(this);
    const bool made = co_await regist();
    // Leaves the page only on success, and only while the controller still exists.
    if (self && made)
        Navigation::to().back({}, kNavigator);
}

QCoro::Task<bool> UserAddController::regist()
{
    const QString account = acct.trimmed();
    if (!Validator::isEmail(account) && !Validator::isPhone(account)) {
        Loading::toast(fixedText("帐户格式不合格"));
        co_return false;
    }
    // passwd is measured untrimmed, so blanks count toward the minimum.
    if (passwd.size() < kMinPassword) {
        Loading::toast(fixedText("密码为空/太短"));
        co_return false;
    }
    if (passwd2 != passwd) {
        Loading::toast(fixedText("密码不一致"));
        co_return false;
    }
    // A second save while one is pending returns false at once, without a message.
    if (m_saving)
        co_return false;

    QPointer<UserAddController> self(this);
    m_saving = true;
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
    // Reset only while the controller exists; a deleted one has nothing to reset.
    if (self)
        m_saving = false;
    if (const Failure failure = failureOf(reply, FailForm::server().thrown(QStringLiteral("err_app")))) {
        busy.fail(failure);
        co_return false;
    }
    busy.success();
    if (!self)
        co_return false;
    // The account is made: what the form holds is stored.
    m_stored = fields();
    co_return true;
}
