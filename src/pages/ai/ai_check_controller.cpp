/*
 * Holds the checkup templates (cards of kind kCardKind) and the questions of the selected one, and
 * reads and writes them through the card service. getData loads the list and selects the first
 * row. _selectTpl decodes a card's body into awes, either directly or through _readTpl on a worker
 * thread, and records the encoded form in m_storedAwes so hasUnsavedChanges can compare against
 * it. A new template stays pending, with tplSaved false, until onSaveTpl adds it. Because the list
 * may change during an await, the coroutines check the QPointer after awaiting and find rows again
 * by id.
 */
#include "pages/ai/ai_check_controller.h"

#include "api/fail_text.h"
#include "api/qel_user.h"
#include "controllers/unsaved_guard.h"
#include "i18n/fixed_texts.h"
#include "models/decode_async.h"
#include "services/loading.h"
#include "services/questions.h"

#include <QPointer>

#include <algorithm>

namespace {

// The row of the card with this id, or -1.
int rowOf(const QList<quser::CardInfo> &cards, qint64 id)
{
    // Rows can move during an await, so callers use this to find a card again afterwards.
    for (int i = 0; i < cards.size(); ++i)
        if (cards.at(i).id() == id)
            return i;
    return -1;
}

} // namespace

AiCheckController::AiCheckController(QObject *parent) : AiAwesController(kRedraw, parent) {}

AweModel AiCheckController::awe() const
{
    return aweIndex >= 0 && aweIndex < awes.size() ? awes.at(aweIndex) : AweModel();
}

int AiCheckController::pendingRow() const
{
    // A pending template is the selected one, so its row is tplIndex while tplSaved is false.
    return tplSaved ? -1 : tplIndex;
}

QCoro::Task<> AiCheckController::getData()
{
    QPointer<AiCheckController> self(this);
    Loading::Busy busy = Loading::busy();
    quser::KeyPageReq req;
    req.set_id(0);
    req.set_tp(kCardKind);
    auto reply = co_await QelCard::to().getCards(req);
    if (!self)
        co_return;
    QList<quser::CardInfo> cards;
    // A reply with code 4 counts as success with an empty list. Other replies go through
    // failureOf, and a failure returns before the held list is touched.
    if (!(reply.ok() && reply->code() == 4)) { // 4: no templates yet
        if (const Failure failure = failureOf(reply, cardFailure())) {
            busy.fail(failure);
            co_return;
        }
        cards = QList<quser::CardInfo>(reply->data().begin(), reply->data().end());
    }
    tpls = std::move(cards);
    tplSaved = true;
    // With no templates, the selection and its fields are cleared, so nothing is left to save.
    if (!tpls.isEmpty()) {
        _selectTpl(0);
    } else {
        tplIndex = -1;
        awes.clear();
        readError.clear();
        name.clear();
    }
    redraw();
}

void AiCheckController::_selectTpl(int i, bool tell)
{
    tplIndex = i;
    tplSaved = true;
    const quser::CardInfo &card = tpls.at(i);
    name = qstr(card.title());
    awes.clear();
    readError.clear();
    // Nothing to leave unsaved while the questions are on their way.
    m_storedAwes = awesText();
    // Each selection gets a new number here, which _readTpl checks before taking its result.
    const quint64 reading = ++m_reading;
    // For example, a 300 KB body exceeds kReadAtOnce (262144 bytes) and is read on the worker
    // thread, while a 10 KB body is decoded here.
    if (qsizetype(card.body().size()) > kReadAtOnce) {
        _readTpl(card.body(), reading, tell);
        return;
    }
    _takeAwes(AwesModel::decode(card.body()), tell);
}

void AiCheckController::_takeAwes(Decoded<AwesModel> decoded, bool tell)
{
    if (!decoded) {
        // On failure, awes stay empty from _selectTpl, and readError blocks both saving and
        // adding.
        readError = unreadableText(decoded.error());
        if (tell)
            Loading::error(readError);
    } else {
        awes = std::move(decoded).value().list.value_or(QList<AweModel>());
    }
    if (!awes.isEmpty())
        aweIndex = 0;
    // The stored form is the decoded list encoded again, so a body whose encoding differs from
    // what was read does not count as an edit.
    m_storedAwes = awesText();
}

QCoro::Task<> AiCheckController::_readTpl(std::string body, quint64 reading, bool tell)
{
    // A template of megabytes takes a while to read: on a worker thread, the overlay up meanwhile,
    // so that nothing is added to or saved over the questions before they are there.
    QPointer<AiCheckController> self(this);
    Loading::Busy busy = Loading::busy();
    Decoded<AwesModel> decoded = co_await decodeInBackground<AwesModel>(std::move(body));
    if (!self || reading != m_reading)
        co_return; // another template was chosen meanwhile
    // The overlay ends before _takeAwes, which may report the read error.
    busy.end();
    _takeAwes(std::move(decoded), tell);
    redraw();
}

std::string AiCheckController::awesText() const
{
    return AwesModel{awes}.encode();
}

bool AiCheckController::hasUnsavedChanges() const
{
    if (tplIndex < 0 || tplIndex >= tpls.size())
        return false;
    // A pending template counts as unsaved before the name or questions are compared.
    if (!tplSaved)
        return true;
    if (name.trimmed() != qstr(tpls.at(tplIndex).title()))
        return true;
    // With a read error, the questions are not compared, since they were never loaded.
    return readError.isEmpty() && awesText() != m_storedAwes;
}

QCoro::Task<bool> AiCheckController::saveChanges()
{
    // A pending template is added first; mayAddAwe requires tplSaved, so it has no edited
    // questions yet.
    if (!tplSaved) {
        const bool added = co_await onSaveTpl();
        co_return added;
    }
    const bool stored = co_await onSaveAwes();
    co_return stored;
}

void AiCheckController::discardChanges()
{
    const int pending = pendingRow();
    if (pending >= 0) {
        // The template not yet added is given up.
        tpls.removeAt(pending);
        tplSaved = true;
        if (tpls.isEmpty()) {
            tplIndex = -1;
            awes.clear();
            readError.clear();
            name.clear();
        } else {
            // For example, removing the pending row 3 out of four leaves three rows, and row
            // min(3, 2) = 2 is selected.
            _selectTpl(std::min(pending, int(tpls.size()) - 1), false);
        }
    } else if (tplIndex >= 0 && tplIndex < tpls.size()) {
        // Selecting the same row again decodes its card anew, which drops the edited name and
        // questions.
        _selectTpl(tplIndex, false);
    }
    redraw();
}

QCoro::Task<> AiCheckController::onTapTpl(int i)
{
    // Tapping the selected template while it holds edits does nothing; without edits, it is read
    // again.
    if (i < 0 || i >= tpls.size() || (i == tplIndex && hasUnsavedChanges()))
        co_return;
    QPointer<AiCheckController> self(this);
    // The list may change while the question is open (放弃 gives up the pending row): the tapped
    // template is found again by its id.
    const qint64 id = tpls.at(i).id();
    const bool free = co_await UnsavedGuard::mayLeave(this);
    if (!self || !free)
        co_return;
    const int pending = pendingRow();
    if (pending >= 0) {
        // Choosing another template gives up the one not yet added.
        tpls.removeAt(pending);
        tplSaved = true;
    }
    // Rows below the removed pending row have moved up by one, which the search by id absorbs.
    const int row = rowOf(tpls, id);
    if (row < 0)
        co_return;
    _selectTpl(row);
    redraw();
}

QCoro::Task<> AiCheckController::onAddTpl()
{
    // Only one template may be pending. The check repeats after the await because another one may
    // have been added meanwhile.
    if (!tplSaved)
        co_return;
    QPointer<AiCheckController> self(this);
    const bool free = co_await UnsavedGuard::mayLeave(this);
    if (!self || !free || !tplSaved)
        co_return;
    quser::CardInfo card;
    card.set_owner(0);
    card.set_tp(kCardKind);
    // The card has no id until AddCard returns one in onSaveTpl.
    card.set_title(systemText("新增模版").toStdString());
    tpls.append(card);
    tplIndex = int(tpls.size()) - 1;
    name = qstr(card.title());
    tplSaved = false;
    awes.clear();
    readError.clear();
    m_storedAwes = awesText();
    redraw();
}

QCoro::Task<bool> AiCheckController::onSaveTpl()
{
    QPointer<AiCheckController> self(this);
    Loading::Busy busy = Loading::busy();
    if (tplIndex < 0 || tplIndex >= tpls.size())
        co_return false;
    const QString title = name.trimmed();
    if (title.isEmpty()) {
        busy.toast(fixedText("请输入名称"));
        co_return false;
    }
    if (tplSaved) {
        // The rename sends the card as held in tpls, with its stored body, so question edits are
        // not sent by this path.
        quser::CardInfo card = tpls.at(tplIndex);
        card.set_title(title.toStdString());
        auto reply = co_await QelCard::to().setCard(card);
        if (!self)
            co_return false;
        if (const Failure failure = failureOf(reply, cardFailure())) {
            busy.fail(failure);
            co_return false;
        }
        // The row is found by id because the list may have changed, and name is set only if that
        // row is still selected.
        const int row = rowOf(tpls, card.id());
        if (row >= 0)
            tpls[row].set_title(card.title());
        if (row == tplIndex)
            name = title;
    } else {
        const int row = tplIndex;
        quser::CardInfo card;
        card.set_owner(0);
        card.set_tp(kCardKind);
        card.set_title(title.toStdString());
        const std::optional<qint64> id = co_await addCardReported(card, busy);
        if (!self || !id)
            co_return false;
        card.set_id(*id);
        // The added card replaces the pending row only if that row is still pending; otherwise the
        // list is left as it is.
        if (row == pendingRow()) {
            tpls[row] = card;
            tplSaved = true;
            name = title;
        }
    }
    busy.success();
    redraw();
    co_return true;
}

QCoro::Task<> AiCheckController::onDelTplKey(int i)
{
    if (i < 0 || i >= tpls.size())
        co_return;
    QPointer<AiCheckController> self(this);
    const qint64 id = tpls.at(i).id();
    const bool pending = i == pendingRow();
    const QString title = qstr(tpls.at(i).title());
    const bool yes = co_await Questions::to().confirmDelete(title);
    if (!self || !yes)
        co_return;
    // The row asked about, wherever it is now.
    const int row = pending ? pendingRow() : rowOf(tpls, id);
    if (row >= 0)
        co_await onDelTpl(row);
}

QCoro::Task<> AiCheckController::onDelTpl(int i)
{
    QPointer<AiCheckController> self(this);
    if (i < 0 || i >= tpls.size())
        co_return;
    int pending = pendingRow();
    if (i == pending) {
        // The template waiting to be added was never sent: it just leaves the list.
        tpls.removeAt(i);
        tplSaved = true;
        pending = -1;
    } else {
        const qint64 id = tpls.at(i).id();
        // The guard is skipped when deleting the selected row itself or while a template is
        // pending. In those cases the pending one stays chosen, or the selected row's edits go
        // with it.
        if (pending < 0 && i != tplIndex) {
            // Another template is selected afterwards: the edits of the selected one go first.
            const bool free = co_await UnsavedGuard::mayLeave(this);
            if (!self || !free)
                co_return;
            i = rowOf(tpls, id);
            if (i < 0)
                co_return;
        }
        Loading::Busy busy = Loading::busy();
        quser::IDReq req;
        req.set_id(id);
        auto reply = co_await QelCard::to().delCard(req);
        if (!self)
            co_return;
        if (const Failure failure = failureOf(reply, cardFailure())) {
            busy.fail(failure);
            co_return;
        }
        busy.success();
        // Found again after the await, since the rows may have moved.
        i = rowOf(tpls, id);
        if (i < 0)
            co_return;
        tpls.removeAt(i);
        pending = pendingRow();
        // For example, if the pending row is 4 and row 1 is deleted, pending moves to 3, because
        // tplIndex still holds 4 after removeAt.
        if (pending > i)
            --pending;
    }
    if (pending >= 0) {
        // The template waiting to be added stays chosen.
        tplIndex = pending;
    } else if (tpls.isEmpty()) {
        tplIndex = -1;
        awes.clear();
        readError.clear();
        name.clear();
    } else {
        // The row above the deleted one is selected, or row 0 when the first row was deleted.
        _selectTpl(i > 0 ? i - 1 : 0);
    }
    redraw();
}

QCoro::Task<bool> AiCheckController::onSaveAwes()
{
    QPointer<AiCheckController> self(this);
    Loading::Busy busy = Loading::busy();
    // The checks run in order (a template is selected, added, readable and named), and the first
    // one that fails shows its message.
    if (tplIndex < 0 || tplIndex >= tpls.size()) {
        busy.toast(fixedText("请先选择模板"));
        co_return false;
    }
    if (!tplSaved) {
        busy.toast(fixedText("请先确认增加模板"));
        co_return false;
    }
    if (!readError.isEmpty()) {
        busy.error(readError);
        co_return false;
    }
    const QString title = name.trimmed();
    if (title.isEmpty()) {
        busy.toast(fixedText("请输入名称"));
        co_return false;
    }
    quser::CardInfo card = tpls.at(tplIndex);
    card.set_title(title.toStdString());
    // The body sent is the questions as edited, encoded the same way as m_storedAwes.
    card.set_body(AwesModel{awes}.encode());
    auto reply = co_await QelCard::to().setCard(card);
    if (!self)
        co_return false;
    if (const Failure failure = failureOf(reply, cardFailure())) {
        busy.fail(failure);
        co_return false;
    }
    const int row = rowOf(tpls, card.id());
    if (row >= 0) {
        tpls[row].set_title(card.title());
        tpls[row].set_body(card.body());
    }
    if (row == tplIndex) {
        name = title;
        // Taking the sent body as the stored one makes hasUnsavedChanges false for the questions.
        m_storedAwes = card.body();
    }
    busy.success();
    redraw();
    co_return true;
}
