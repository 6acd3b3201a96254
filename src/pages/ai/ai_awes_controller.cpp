/*
 * Implements the question-list editing shared by the library controllers. Every handler takes the
 * list from editedAwes(), changes it in place and redraws the single screen id given at
 * construction, while aweIndex records the selection. Loading goes through the subclass's
 * getData(), which the refresh button reaches only after the unsaved-changes guard agrees. The
 * static card helpers turn AddCard replies and failures into messages on a Loading::Busy.
 */
#include "pages/ai/ai_awes_controller.h"

#include "api/fail_text.h"
#include "api/qel_user.h"
#include "controllers/unsaved_guard.h"
#include "models/awe_list.h"

#include <QPointer>

AiAwesController::AiAwesController(const char *redrawId, QObject *parent)
    : Controller(parent), m_redrawId(QString::fromLatin1(redrawId))
{
}

void AiAwesController::onReady()
{
    getData();
}

void AiAwesController::onKeyRefresh()
{
    getData();
}

QCoro::Task<> AiAwesController::onRefresh()
{
    // The guard may wait for the user, and the QPointer tells whether the controller was destroyed
    // meanwhile, so getData is not called on a dead object.
    QPointer<AiAwesController> self(this);
    const bool free = co_await UnsavedGuard::mayLeave(this);
    if (self && free)
        co_await getData();
}

void AiAwesController::redraw()
{
    update({m_redrawId});
}

FailForm AiAwesController::cardFailure()
{
    return FailForm::server().thrown(QStringLiteral("err_app"));
}

QString AiAwesController::unreadableText(const QString &why)
{
    return serverText() + QStringLiteral(":") + why;
}

std::optional<qint64> AiAwesController::addedCardId(const std::string &data)
{
    bool ok = false;
    const qint64 id = qstr(data).toLongLong(&ok);
    // Ids of zero or below count as unreadable: "0" or "-3" answer none just as "abc" does.
    if (!ok || id <= 0)
        return std::nullopt;
    return id;
}

QCoro::Task<std::optional<qint64>> AiAwesController::addCardReported(quser::CardInfo card, Loading::Busy &busy)
{
    auto reply = co_await QelCard::to().addCard(card);
    if (const Failure failure = failureOf(reply, cardFailure())) {
        busy.fail(failure);
        co_return std::nullopt;
    }
    const std::optional<qint64> id = addedCardId(reply->data());
    // A call that succeeded but holds no id is reported with its raw Data text, and none is still
    // answered.
    if (!id)
        busy.error(unreadableText(qstr(reply->data())));
    co_return id;
}

AweModel *AiAwesController::selectedAwe()
{
    QList<AweModel> *list = editedAwes();
    // An index outside the list, including -1 or one left stale after the list shrank, gives null
    // rather than a bad reference.
    return list && aweIndex >= 0 && aweIndex < list->size() ? &(*list)[aweIndex] : nullptr;
}

void AiAwesController::onTapAwe(int i)
{
    aweIndex = i;
    redraw();
}

void AiAwesController::onAddAwe(qint64 kind)
{
    QList<AweModel> *list = editedAwes();
    if (!list || !mayAddAwe())
        return;
    aweIndex = awe_list::addAwe(*list, kind);
    redraw();
}

void AiAwesController::onUpAwe(int i)
{
    QList<AweModel> *list = editedAwes();
    if (list && awe_list::moveUp(*list, i))
        redraw();
}

void AiAwesController::onDownAwe(int i)
{
    QList<AweModel> *list = editedAwes();
    if (list && awe_list::moveDown(*list, i))
        redraw();
}

void AiAwesController::onDelAwe(int i)
{
    QList<AweModel> *list = editedAwes();
    if (!list || i < 0 || i >= list->size())
        return;
    list->removeAt(i);
    // The size passed is the one after removal, so awe_list can keep the selection inside the
    // shortened list.
    aweIndex = awe_list::selectionAfterRemove(aweIndex, i, int(list->size()));
    redraw();
}

void AiAwesController::onSaveAwe(const AweModel &question)
{
    AweModel *selected = selectedAwe();
    if (!selected)
        return;
    // When the editor hands back the selected record itself, the copy is skipped because the edits
    // are already in place.
    if (selected != &question)
        *selected = question;
    redraw();
}

void AiAwesController::onTypeAwe(const AweModel &typed)
{
    AweModel *selected = selectedAwe();
    if (!selected)
        return;
    // Only these three fields are taken, so the rest of the selected question keeps what the list
    // holds.
    selected->title = typed.title;
    selected->unit = typed.unit;
    selected->range = typed.range;
    redraw();
}
