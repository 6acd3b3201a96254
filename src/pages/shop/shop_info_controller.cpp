/*
 * Edits one merchant: its alias, the details encoded in its info field, and its logo. _initData
 * fills form from shop and keeps the trimmed form as the stored baseline; hasUnsavedChanges
 * compares against that baseline and also checks for a picked logo. store writes the record with
 * addShop or setShop, then uploads the logo, passing the new id for a fresh merchant. m_saving
 * lets only one save or delete run at a time, and reload waits for it too. After every await, a
 * QPointer to the controller is checked before members are touched.
 */
#include "pages/shop/shop_info_controller.h"

#include "api/fail_text.h"
#include "api/qel_shop.h"
#include "controllers/unsaved_guard.h"
#include "i18n/fixed_texts.h"
#include "models/pb_variant.h"
#include "models/shop_info_model.h"
#include "services/loading.h"
#include "services/navigation.h"
#include "services/session.h"
#include "utils/file_util.h"

#include <QPointer>
#include <QTextBoundaryFinder>

namespace {

// Characters as the user sees them (an emoji is one), as the input counts them.
int characters(const QString &text)
{
    // Example: "a👍🏽" counts 2, though its QString length is 5.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int n = 0;
    while (finder.toNextBoundary() != -1)
        ++n;
    return n;
}

// Marks a save or delete at work for as long as it lives, while the controller does.
class WorkScope {
public:
    explicit WorkScope(ShopInfoController *c, bool &flag) : m_controller(c), m_flag(&flag) { flag = true; }
    ~WorkScope()
    {
        // If the controller was destroyed during an await, the flag lived inside it and is left
        // alone.
        if (m_controller)
            *m_flag = false;
    }
    WorkScope(const WorkScope &) = delete;
    WorkScope &operator=(const WorkScope &) = delete;

private:
    QPointer<ShopInfoController> m_controller;
    bool *m_flag;
};

} // namespace

ShopInfoController::ShopInfoController(const QVariantMap &args, int navId, QObject *parent)
    : Controller(parent), m_navId(navId)
{
    const QVariant given = args.value(QStringLiteral("shop"));
    // Without a shop argument, the editor opens for a new merchant with id -1.
    if (given.canConvert<qshop::ShopInfo>())
        shop = given.value<qshop::ShopInfo>();
    else
        shop.set_id(-1);
    // Any negative id counts as new. The logo is keyed by this id, and for a new merchant store
    // passes the id from addShop to the upload.
    isNew = shop.id() < 0;
    logo = LogoInfo(QelOss::shop, shop.id());
}

QString ShopInfoController::checkName(const QString &name)
{
    const QString t = name.trimmed();
    if (t.isEmpty())
        return fixedText("必填项");
    // Length is counted on the trimmed text in graphemes. " 张 " trims to one character and gets
    // "最少2位".
    const int n = characters(t);
    if (n < kNameMin)
        return fixedText("最少2位");
    if (n > kNameMax)
        return fixedText("最多20位");
    return {};
}

void ShopInfoController::onReady()
{
    _initData();
    listenWindowClose();
}

void ShopInfoController::onKeyRefresh()
{
    reload();
}

ShopInfoController::Form ShopInfoController::trimmed(const Form &form)
{
    return Form{form.name.trimmed(),  form.fullName.trimmed(), form.owner.trimmed(),
                form.idno.trimmed(),  form.phone.trimmed(),    form.addr.trimmed()};
}

void ShopInfoController::_initData()
{
    form = Form{};
    form.name = qstr(shop.alias());
    infoError.clear();
    if (!shop.info().empty()) {
        const Decoded<ShopInfoModel> info = ShopInfoModel::fromInfo(shop.info());
        // A decode failure leaves the detail fields empty and sets infoError, which store refuses
        // to save over.
        if (info) {
            form.fullName = info->name;
            form.owner = info->owner;
            form.idno = info->idno;
            form.phone = info->phone;
            form.addr = info->addr;
        } else {
            infoError = info.error();
        }
    }
    // The baseline is taken after the form is filled, so a freshly loaded form has no unsaved
    // changes.
    m_stored = trimmed(form);
    update({QStringLiteral("shop_form")});
}

QCoro::Task<> ShopInfoController::reload()
{
    // A new merchant has nothing to fetch. During a save, a reload could overwrite the form being
    // sent.
    if (isNew || m_saving)
        co_return;
    QPointer<ShopInfoController> self(this);
    qshop::IDReq req;
    req.set_id(shop.id());
    auto reply = co_await QelShop::to().getShop(req);
    if (!self)
        co_return;
    const QString failOp = fixedText("获取数据失败");
    if (const Failure failure = failureOf(reply, FailForm::op(failOp))) {
        Loading::toast(failure);
        co_return;
    }
    // A reply for another merchant is rejected and leaves the form untouched.
    if (reply->data().id() != shop.id()) {
        Loading::toast(failOp + QStringLiteral(":") + fixedText("未返回商家资料"));
        co_return;
    }
    shop = reply->data();
    // A fresh LogoInfo drops any logo that was picked but not uploaded, before the form is
    // refilled from the fetched record.
    logo = LogoInfo(QelOss::shop, shop.id());
    _initData();
    update({QStringLiteral("shop_logo")});
}

bool ShopInfoController::hasUnsavedChanges() const
{
    // The comparison uses trimmed values, so adding trailing spaces to a field is not a change.
    return trimmed(form) != m_stored || logo.isPicked();
}

QCoro::Task<bool> ShopInfoController::saveChanges()
{
    const bool stored = co_await store();
    co_return stored;
}

void ShopInfoController::discardChanges()
{
    logo = LogoInfo(QelOss::shop, shop.id());
    _initData();
    update({QStringLiteral("shop_logo")});
}

QCoro::Task<> ShopInfoController::onSave()
{
    QPointer<ShopInfoController> self(this);
    const bool stored = co_await store();
    if (self && stored)
        Navigation::to().back({}, m_navId);
}

QCoro::Task<bool> ShopInfoController::store()
{
    QPointer<ShopInfoController> self(this);
    // The name is checked before m_saving, and "shop_check" lets the page show the error.
    if (!checkName(form.name).isEmpty()) {
        update({QStringLiteral("shop_check")});
        co_return false;
    }
    if (m_saving)
        co_return false;
    if (!infoError.isEmpty()) {
        // Writing now would replace stored details the user has not seen with empty texts.
        Loading::error(fixedText("保存失败") + QStringLiteral(":") +
                       fixedText("已存的商家资料未能读取, 请重新加载(F5)后再保存"));
        co_return false;
    }
    // From here until the coroutine returns, m_saving is set, so reload, onDel and another store
    // are refused.
    const WorkScope working(this, m_saving);
    Loading::Busy busy = Loading::busy(fixedText("保存..."));

    const Form typed = trimmed(form);
    ShopInfoModel info;
    info.name = typed.fullName;
    info.owner = typed.owner;
    info.addr = typed.addr;
    info.idno = typed.idno;
    info.phone = typed.phone;
    // sent starts as a copy of shop, so fields the form does not edit go back unchanged.
    qshop::ShopInfo sent = shop;
    sent.set_alias(pbstr(typed.name));
    sent.set_info(info.toInfo());

    std::optional<qint64> newId;
    if (isNew) {
        // The owner of a new merchant is set to the session's uid.
        sent.set_owner(Session::to().uid());
        auto reply = co_await QelShop::to().addShop(sent);
        if (!self)
            co_return false;
        if (const Failure failure = failureOf(reply, FailForm::op(fixedText("新建失败")))) {
            busy.fail(failure);
            co_return false;
        }
        bool numeric = false;
        // The new id arrives as text. "125" parses to 125, while "abc" or "0" yields no usable id.
        const qint64 id = qstr(reply->data()).toLongLong(&numeric);
        if (!numeric || id <= 0) {
            // Created, but without its id the picture cannot be stored under it; the editor closes.
            busy.error(fixedText("新建失败") + QStringLiteral(":") + fixedText("未返回商家编号"));
            // The record exists, so its fields count as stored and the unsaved guard does not ask
            // again for them.
            m_stored = typed;
            co_return true;
        }
        newId = id;
        sent.set_id(id);
        // From now on the controller edits the created merchant, so a later save goes through
        // setShop.
        shop = sent;
        isNew = false;
        update({QStringLiteral("shop_bar")});
    } else {
        auto reply = co_await QelShop::to().setShop(sent);
        if (!self)
            co_return false;
        if (const Failure failure = failureOf(reply, FailForm::op(fixedText("保存失败")))) {
            busy.fail(failure);
            co_return false;
        }
        shop = sent;
    }
    // The baseline is stored before the upload. If only the logo fails, the fields are no longer
    // unsaved, and the picked logo alone keeps hasUnsavedChanges true.
    m_stored = typed;

    const int uploaded = co_await logo.upload(newId);
    if (!self)
        co_return false;
    // kNothingToUpload counts as success when no new logo was picked.
    if (uploaded != FileUtil::kStored && uploaded != LogoInfo::kNothingToUpload) {
        // The merchant is saved; its picture waits for the next save.
        busy.error(fixedText("封面上传失败，请再次保存"));
        update({QStringLiteral("shop_logo")});
        co_return false;
    }
    busy.success();
    co_return true;
}

QCoro::Task<bool> ShopInfoController::onDel()
{
    QPointer<ShopInfoController> self(this);
    // A new merchant has nothing to delete, and a running save blocks deletion.
    if (isNew || m_saving)
        co_return false;
    const WorkScope working(this, m_saving);
    Loading::Busy busy = Loading::busy(fixedText("删除商家..."));
    qshop::IDReq req;
    req.set_id(shop.id());
    auto reply = co_await QelShop::to().delShop(req);
    if (!self)
        co_return false;
    if (const Failure failure = failureOf(reply, FailForm::opMsg(fixedText("删除商家失败")))) {
        busy.fail(failure);
        co_return false;
    }
    busy.success();
    Navigation::to().back({}, m_navId);
    co_return true;
}

QCoro::Task<> ShopInfoController::onChangLogo()
{
    QPointer<ShopInfoController> self(this);
    const bool picked = co_await logo.changeFile();
    if (!self || !picked)
        co_return;
    // The ratio 1.0 keeps the crop square.
    co_await logo.openCropper(1.0);
    if (!self)
        co_return;
    update({QStringLiteral("shop_logo")});
}

QCoro::Task<> ShopInfoController::onQuit()
{
    QPointer<ShopInfoController> self(this);
    // The editor closes only if the guard allows leaving and the controller still exists when it
    // answers.
    const bool free = co_await UnsavedGuard::mayLeave(this);
    if (self && free)
        Navigation::to().back({}, m_navId);
}
