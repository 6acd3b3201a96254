/*
 * Drives the project editor's basic-data tab. It loads a project, or builds a blank one of the
 * route's kind for a new project, copies its fields into text boxes and writes them back on save.
 * After each load or save, markStored takes a Form snapshot. hasUnsavedChanges compares the
 * current form with that snapshot, and discardChanges restores the stored record. save uploads
 * carousel pictures first. It then either adds the project and keeps the returned id in createdId,
 * or rereads the stored record and overwrites only the basic fields. Last, it uploads the cover.
 * Every coroutine checks a QPointer to itself after each await and stops if the controller is
 * gone.
 */
#include "pages/goods/goods_info_controller.h"

#include "api/fail_text.h"
#include "api/qel_cata.h"
#include "api/qel_shop.h"
#include "controllers/unsaved_guard.h"
#include "i18n/fixed_texts.h"
#include "pages/goods/prod_index_controller.h"
#include "services/loading.h"
#include "services/navigation.h"
#include "services/session.h"
#include "utils/file_util.h"
#include "utils/validator.h"

#include <QPointer>

#include <algorithm>

namespace {

// The redraw id passed to update; the page answers it by redrawing the basic-data tab.
const QString kBase = QStringLiteral("prod_base");

// An upload that left the picture stored (or had nothing to send).
bool uploadDone(int code)
{
    // The nothing-to-upload code also counts as success, so a save with no newly picked picture
    // does not fail.
    return code == FileUtil::kStored || code == LogoInfo::kNothingToUpload;
}

// A whole decimal number, blanks around it allowed.
std::optional<qint64> wholeNumber(const QString &text)
{
    bool ok = false;
    // Base 10 parsing fails on empty text, decimals such as "1.5" or values out of range, giving
    // nullopt; " 42 " gives 42 after trimming.
    const qint64 value = text.trimmed().toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// The description as the text box gives it back: the box keeps lines and spaces of its own kind,
// so a description read with others is not changed by being shown.
QString asEdited(const QString &text)
{
    QString out = text;
    // CRLF is replaced before lone CR so "a\r\nb\rc" becomes "a\nb\nc", one newline per break
    // rather than two.
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (const QChar c : {QChar(u'\r'), QChar(QChar::LineSeparator), QChar(QChar::ParagraphSeparator)})
        out.replace(c, QChar(u'\n'));
    // No-break spaces become plain spaces as well.
    out.replace(QChar(QChar::Nbsp), QChar(u' '));
    return out;
}

bool anyPicked(const LogosInfo &logos)
{
    // True when any carousel entry holds a newly picked file not yet uploaded.
    return std::any_of(logos.logos.cbegin(), logos.logos.cend(), [](const LogoInfo &l) { return l.isPicked(); });
}

} // namespace

// m_storedForm is declared after the boxes, so it snapshots the still-empty form (price and tip at
// "0"), and a fresh controller reports no unsaved changes before anything loads.
GoodsInfoController::GoodsInfoController(QString idText, QString typeText, QObject *parent)
    : Controller(parent), idText(std::move(idText)), typeText(std::move(typeText)), m_storedForm(form())
{
}

GoodsInfoController::Form GoodsInfoController::form() const
{
    // Boxes are trimmed so added blanks alone are no change; the body goes through asEdited, the
    // carousel is serialised by encode(), and act and exp are read from prod because the choosers
    // set them there directly.
    return Form{nameBox.trimmed(), tagsBox.trimmed(),  introBox.trimmed(), addrBox.trimmed(), asEdited(markdown),
                carousel.encode(), priceBox.trimmed(), tipBox.trimmed(),   prod.act(),        prod.exp()};
}

void GoodsInfoController::markStored(const qshop::GoodsInfo &project)
{
    m_stored = project;
    m_storedForm = form();
}

bool GoodsInfoController::hasUnsavedChanges() const
{
    // A picked cover or carousel file counts as unsaved even when every text equals the snapshot.
    return cover.isPicked() || anyPicked(carousel) || form() != m_storedForm;
}

QCoro::Task<bool> GoodsInfoController::saveChanges()
{
    QPointer<GoodsInfoController> self(this);
    const bool saved = co_await save();
    // Refused by the form: its messages are under the inputs of the first tab.
    if (self && !saved && showErrors && (!nameError.isEmpty() || !addrError.isEmpty()))
        onTabTap(0);
    co_return saved;
}

void GoodsInfoController::discardChanges()
{
    // prod goes back to the last loaded or saved record and the cover becomes a fresh LogoInfo for
    // the project id, dropping a picked file; fillForm then rebuilds the boxes and carousel from
    // that record.
    prod = m_stored;
    const qint64 id = projectId();
    cover = LogoInfo(QelOss::goods, id);
    showErrors = false;
    nameError.clear();
    addrError.clear();
    fillForm();
    update({kBase});
}

qint64 GoodsInfoController::projectId() const
{
    // Once this editor has added its project, createdId wins over the route; route text that is
    // not a number gives 0.
    return createdId > 0 ? createdId : idText.toLongLong();
}

QString GoodsInfoController::typeTitle(qint64 tp)
{
    // Types 0 to 3 have their own label; any other value gets the fixed default title.
    switch (tp) {
    case 0:
        return fixedText("Orvane型，系统保留");
    case 1:
        return fixedText("知识型，无物流无签收，比如：文章");
    case 2:
        return fixedText("服务型，无物流有签收，用户须到指定地址自提");
    case 3:
        return fixedText("实物型，有物流有签收，由用户指定快递地址");
    default:
        return QStringLiteral("Orvane");
    }
}

QList<QPair<int, QString>> GoodsInfoController::actChoices(qint64 tp, qint64 sid)
{
    QList<QPair<int, QString>> out;
    // Types 0 and 1 offer no review rule; any other type gets value 1, plus 3 and then 2 when sid
    // is non-zero. Example: tp 2 with sid 0 gives only {1}.
    if (tp <= 1)
        return out;
    out.append({1, fixedText("只平台审")});
    if (sid != 0) {
        out.append({3, fixedText("前置审批")});
        out.append({2, fixedText("后置审批")});
    }
    return out;
}

QList<QPair<int, QString>> GoodsInfoController::expChoices(qint64 tp)
{
    QList<QPair<int, QString>> out;
    // Types up to 1 offer nothing; value 0 is offered for every other type, and 1 and 2 only for
    // type 3. Example: tp 2 gives {0}.
    if (tp <= 1)
        return out;
    out.append({0, fixedText("快递")});
    if (tp == 3) {
        out.append({1, fixedText("自提")});
        out.append({2, fixedText("用户自选")});
    }
    return out;
}

QStringList GoodsInfoController::tabTitles() const
{
    // Matches the page, which adds only the basic-data tab in new mode.
    if (newMode())
        return {fixedText("基本资料")};
    return {fixedText("基本资料"), fixedText("申请填报"), fixedText("发布"), fixedText("推广"), fixedText("反馈")};
}

bool GoodsInfoController::needsAddress() const
{
    // Delivery value 0 needs no address; any other value on a type above 1 does.
    return prod.tp() > 1 && prod.exp() > 0;
}

QString GoodsInfoController::checkRequired(const QString &text)
{
    // The same limit, kNameMax, applies to both the name and the address.
    return Validator::checkRequired(text, kNameMax);
}

bool GoodsInfoController::validate()
{
    // showErrors stays set afterwards, so onSelectExp re-checks the form as the delivery changes.
    showErrors = true;
    nameError = checkRequired(nameBox);
    // When no address is needed its message is cleared, so switching delivery back removes a stale
    // one.
    addrError = needsAddress() ? checkRequired(addrBox) : QString();
    return nameError.isEmpty() && addrError.isEmpty();
}

void GoodsInfoController::onReady()
{
    initData();
}

void GoodsInfoController::onClose()
{
    nameBox.clear();
    introBox.clear();
    tagsBox.clear();
    addrBox.clear();
    priceBox.clear();
    tipBox.clear();
    bodyBox.clear();
    ratioBox.clear();
}

QCoro::Task<> GoodsInfoController::initData()
{
    QPointer<GoodsInfoController> self(this);
    // Only a new-mode editor that has not yet added its project builds a blank record; once
    // createdId is set, a refresh loads the added project from the backend.
    if (newMode() && createdId == 0) {
        prod = qshop::GoodsInfo();
        prod.set_tp(typeText.toLongLong());
        prod.set_sid(Session::to().sid());
        prod.set_shop(pbstr(Session::to().shop()));
        fillForm();
        // Snapshot taken after fillForm so the blank form counts as unchanged.
        markStored(prod);
        update({kBase});
        co_return;
    }
    co_await getGoodsInfo(projectId());
    if (!self)
        co_return;
    // getGoodsInfo reports nothing back, so the picture list is read even when the project fetch
    // failed.
    co_await getBodyPic();
}

QCoro::Task<std::optional<qshop::GoodsInfo>> GoodsInfoController::fetchProject(QObject *owner, qint64 id)
{
    // An arbitrary owner is watched so other tabs can call this; if the owner died during the
    // request nothing is toasted and nullopt returned.
    QPointer<QObject> alive(owner);
    qshop::IDReq req;
    req.set_id(id);
    auto reply = co_await QelGoods::to().getGoods(req);
    if (!alive)
        co_return std::nullopt;
    if (const Failure failure = failureOf(reply, FailForm::op(fixedText("获取数据失败")))) {
        Loading::toast(failure);
        co_return std::nullopt;
    }
    co_return reply->data();
}

QCoro::Task<std::optional<qshop::GoodsInfo>> GoodsInfoController::readStored(qint64 id, FailForm form, Failure *failure)
{
    qshop::IDReq req;
    req.set_id(id);
    auto reply = co_await QelGoods::to().getGoods(req);
    // Unlike fetchProject nothing is toasted: the failure goes to the caller through the pointer,
    // which must not be null.
    if (Failure failed = failureOf(reply, form)) {
        *failure = std::move(failed);
        co_return std::nullopt;
    }
    co_return reply->data();
}

void GoodsInfoController::copyBasics(const qshop::GoodsInfo &from, qshop::GoodsInfo &to)
{
    // Exactly the fields the basic-data tab writes; every other field of `to` keeps its value.
    to.set_act(from.act());
    to.set_exp(from.exp());
    to.set_alias(from.alias());
    to.set_tags(from.tags());
    to.set_intro(from.intro());
    to.set_banner(from.banner());
    to.set_body(from.body());
    to.set_addr(from.addr());
    to.set_price(from.price());
    to.set_tip(from.tip());
}

QCoro::Task<> GoodsInfoController::getGoodsInfo(qint64 id)
{
    QPointer<GoodsInfoController> self(this);
    std::optional<qshop::GoodsInfo> got = co_await fetchProject(this, id);
    if (!self || !got)
        co_return;
    prod = std::move(*got);
    // The cover is rebuilt for this id, which drops a cover picked before the reload.
    cover = LogoInfo(QelOss::goods, id);
    fillForm();
    markStored(prod);
    update({kBase});
}

void GoodsInfoController::fillForm()
{
    nameBox = qstr(prod.alias());
    tagsBox = qstr(prod.tags());
    introBox = qstr(prod.intro());
    addrBox = qstr(prod.addr());
    bodyBox = qstr(prod.body());
    // markdown starts equal to the body box; preview and onInsertPic keep the two in step.
    markdown = bodyBox;
    // Shown as decimal numbers; save parses them back with wholeNumber.
    priceBox = QString::number(prod.price());
    tipBox = QString::number(prod.tip());
    QString problem;
    // decode can report a problem and still return the pictures it could read.
    carousel = LogosInfo::decode(QelOss::ban, qstr(prod.banner()), &problem);
    // The carousel shows what could be read; the next save writes it as a list again.
    if (!problem.isEmpty())
        Loading::toast(fixedText("轮播图数据有误") + QStringLiteral(":") + problem);
}

QCoro::Task<> GoodsInfoController::getBodyPic()
{
    QPointer<GoodsInfoController> self(this);
    qcata::GetPrefixReq req;
    req.set_bucket("qelban");
    // Description pictures are named with the project id and a dash: project 42 lists names
    // starting "42-".
    req.set_prefix(pbstr(QString::number(projectId()) + QStringLiteral("-")));
    auto reply = co_await QelMio::to().getPrefix(req);
    if (!self)
        co_return;
    if (const Failure failure = failureOf(reply, FailForm::op(fixedText("获取数据失败")))) {
        Loading::toast(failure);
        co_return;
    }
    // The list is rebuilt from scratch on each reply.
    listBodyPic.clear();
    for (const auto &name : reply->data())
        listBodyPic.append(qstr(name));
    // The selection stays on a picture still listed (one just added, say), else the first.
    if (!listBodyPic.contains(selectedBodyPic))
        onSelectPic(listBodyPic.isEmpty() ? QString() : listBodyPic.first());
    update({kBase});
}

void GoodsInfoController::onSelectPic(const QString &name)
{
    selectedBodyPic = name;
    // Id 0 with the picture name; onInsertPic builds the same kind of LogoInfo to get the url.
    bodyPic = LogoInfo(QelOss::ban, 0, false, name);
    update({kBase});
}

QCoro::Task<> GoodsInfoController::onDropPic(QString name)
{
    QPointer<GoodsInfoController> self(this);
    co_await FileUtil::rmMio(QStringLiteral("qelban"), name);
    if (!self)
        co_return;
    // Only the picture list is read again: what the form holds and was not saved stays.
    co_await getBodyPic();
}

void GoodsInfoController::onInsertPic()
{
    // Nothing to insert without a selection, as when the list is empty.
    if (selectedBodyPic.isEmpty())
        return;
    const LogoInfo picture(QelOss::ban, 0, false, selectedBodyPic);
    // Appended on a new line at the end of the description, not at a cursor; the body box gets it
    // too so the editor shows it.
    markdown += QStringLiteral("\n![图](") + picture.url() + QStringLiteral(")");
    bodyBox = markdown;
    update({kBase});
}

QCoro::Task<> GoodsInfoController::onAddPic()
{
    QPointer<GoodsInfoController> self(this);
    // The new picture is its own record until it is stored: the list, read meanwhile, selects
    // pictures of its own.
    LogoInfo adding(QelOss::ban, projectId(), false);
    const bool picked = co_await adding.changeFile();
    // Stops when no file was picked or the controller went away.
    if (!self || !picked)
        co_return;
    if (cropMode == 1) {
        bool isNumber = false;
        // Non-numeric text toasts and stops; zero, negative or NaN ratios become 1 because !(ratio
        // > 0) is true for all of them. Example: "0" crops at 1, "abc" only toasts.
        double ratio = ratioBox.trimmed().toDouble(&isNumber);
        if (!isNumber) {
            Loading::toast(fixedText("宽高比不是数字") + QStringLiteral(": ") + ratioBox);
            co_return;
        }
        if (!(ratio > 0))
            ratio = 1;
        co_await adding.openCropper(ratio);
        if (!self)
            co_return;
    }
    Loading::Busy busy = Loading::busy(fixedText("上传图片..."));
    const int code = co_await adding.upload(std::nullopt, true);
    if (!self)
        co_return;
    if (!uploadDone(code)) {
        busy.error(fixedText("上传图片失败") + QStringLiteral(":(") + QString::number(code) + QStringLiteral(")"));
        co_return;
    }
    // Selecting the uploaded name before relisting lets getBodyPic keep it selected once it
    // appears in the list.
    onSelectPic(adding.fileName);
    co_await getBodyPic();
    if (!self)
        co_return;
    busy.success();
    update({kBase});
}

void GoodsInfoController::onSetCrop(int mode)
{
    cropMode = mode;
    update({kBase});
}

void GoodsInfoController::preview(const QString &text)
{
    // Unchanged text needs no redraw.
    if (text == markdown && text == bodyBox)
        return;
    markdown = text;
    bodyBox = text;
    update({kBase});
}

void GoodsInfoController::onSelectExp(int exp)
{
    prod.set_exp(exp);
    // Re-checks so the address message follows the delivery choice.
    if (showErrors)
        validate();
    update({kBase});
}

void GoodsInfoController::onSelectAct(int act)
{
    prod.set_act(act);
    update({kBase});
}

QCoro::Task<> GoodsInfoController::onChangLogo()
{
    QPointer<GoodsInfoController> self(this);
    const bool picked = co_await cover.changeFile();
    if (!self || !picked)
        co_return;
    // The cover is cropped square; the file stays picked whatever the cropper returns.
    co_await cover.openCropper(1);
    if (!self)
        co_return;
    update({kBase});
}

void GoodsInfoController::onRefreshBanner()
{
    update({kBase});
}

QCoro::Task<> GoodsInfoController::onSave()
{
    co_await save();
}

QCoro::Task<bool> GoodsInfoController::save()
{
    QPointer<GoodsInfoController> self(this);
    // A refused form is redrawn with its messages before anything is uploaded.
    if (!validate()) {
        update({kBase});
        co_return false;
    }
    update({kBase});
    const QString saveFailed = fixedText("商品保存失败");
    Loading::Busy busy = Loading::busy(fixedText("保存..."));

    // Carousel pictures are uploaded before the record so the banner encoded below carries stored
    // names.
    const bool carouselStored = co_await carousel.upload();
    if (!self)
        co_return false;
    if (!carouselStored) {
        // Nothing is written while a carousel picture is missing from the store.
        busy.error(saveFailed + QStringLiteral(":") + fixedText("轮播图上传失败"));
        update({kBase});
        co_return false;
    }

    const std::optional<qint64> price = wholeNumber(priceBox);
    const std::optional<qint64> tip = wholeNumber(tipBox);
    // A price or tip that is not a whole number stops the save before the project record is
    // written.
    if (!price || !tip) {
        busy.error(saveFailed + QStringLiteral(":") + fixedText("价格和小费须为整数"));
        co_return false;
    }
    // The carousel has its names now: this is what is written.
    const Form sent = form();
    // Starts from prod so the review rule and delivery chosen on this tab are included.
    qshop::GoodsInfo mine = prod;
    mine.set_alias(pbstr(sent.alias));
    mine.set_tags(pbstr(sent.tags));
    mine.set_intro(pbstr(sent.intro));
    mine.set_banner(pbstr(sent.banner));
    mine.set_body(pbstr(markdown));
    mine.set_addr(pbstr(sent.addr));
    mine.set_price(*price);
    mine.set_tip(*tip);

    // A second save after an add takes the update branch, since createdId is then set.
    const bool adding = newMode() && createdId == 0;
    qshop::GoodsInfo out;
    if (adding) {
        out = mine;
        auto reply = co_await QelGoods::to().addGoods(out);
        if (!self)
            co_return false;
        if (const Failure failure = failureOf(reply, FailForm::opMsg(saveFailed))) {
            busy.fail(failure);
            co_return false;
        }
        // The add reply carries the new id as text; anything but a positive whole number fails the
        // save and leaves createdId at 0.
        const std::optional<qint64> newId = wholeNumber(qstr(reply->data()));
        if (!newId || *newId <= 0) {
            busy.error(saveFailed + QStringLiteral(":") + fixedText("未返回项目编号"));
            co_return false;
        }
        createdId = *newId;
        out.set_id(*newId);
        // The cover belongs to the project from now on, whenever it is picked and saved.
        cover.id = *newId;
    } else {
        // The other tabs' fields as stored now, this tab's as the form has them.
        Failure failure;
        std::optional<qshop::GoodsInfo> stored =
            co_await readStored(projectId(), FailForm::opMsg(saveFailed), &failure);
        if (!self)
            co_return false;
        if (!stored) {
            busy.fail(failure);
            co_return false;
        }
        out = std::move(*stored);
        out.set_id(projectId());
        copyBasics(mine, out);
        auto reply = co_await QelGoods::to().setGoods(out);
        if (!self)
            co_return false;
        if (const Failure failed = failureOf(reply, FailForm::opMsg(saveFailed))) {
            busy.fail(failed);
            co_return false;
        }
    }
    // Record and snapshot are updated before the cover upload, so a cover failure leaves only the
    // picked cover counted as unsaved.
    prod = out;
    m_stored = out;
    m_storedForm = sent;

    // cover.id is the project id by now, also for a project just added.
    const int coverCode = co_await cover.upload();
    if (!self)
        co_return false;
    // The project list reloads whatever the cover upload gave, since the record changed.
    ProdIndexController::reloadCurrent();
    if (!uploadDone(coverCode)) {
        // The project is saved; the cover stays picked and goes with the next save.
        busy.error(fixedText("封面上传失败") + QStringLiteral(":(") + QString::number(coverCode) + QStringLiteral(")"));
        update({kBase});
        co_return false;
    }
    busy.success();
    update({kBase});
    co_return true;
}

QCoro::Task<> GoodsInfoController::onDelProd()
{
    QPointer<GoodsInfoController> self(this);
    // A new project before its first save has id 0 and is not deleted.
    if (!canDelete())
        co_return;
    Loading::Busy busy = Loading::busy(fixedText("删除商品..."));
    qshop::IDReq req;
    req.set_id(projectId());
    auto reply = co_await QelGoods::to().delGoods(req);
    if (!self)
        co_return;
    if (const Failure failure = failureOf(reply, FailForm::opMsg(fixedText("删除商品失败")))) {
        busy.fail(failure);
        co_return;
    }
    ProdIndexController::reloadCurrent();
    busy.success();
    // Back to the list below the editor, reloaded above.
    Navigation::to().back({}, ProdIndexController::kNavId);
}

QCoro::Task<> GoodsInfoController::onRefresh()
{
    QPointer<GoodsInfoController> self(this);
    // initData runs only when the guard allowed leaving the current state.
    const bool free = co_await UnsavedGuard::mayLeave(this);
    if (self && free)
        co_await initData();
}

void GoodsInfoController::onTabTap(int index)
{
    // Indexes past the visible tabs are ignored: for a new project only 0 is accepted.
    if (index < 0 || index >= tabTitles().size())
        return;
    currentTab = index;
    // The page answers "prod_tab" by restyling the tab buttons and switching the stack.
    update({QStringLiteral("prod_tab")});
}
