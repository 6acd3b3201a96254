/*
 * Runs the actions shared by every promotion list. Each one checks its index, sends one backend
 * call, stops if the controller was destroyed while waiting, toasts a failure, and hands success
 * to the subclass's itemsChanged or orderStored. A move swaps the local list and redraws at once,
 * and then saveOrder writes every entry's position. A move that arrives during a store only sets a
 * flag, so the running loop stores the whole list again instead of a second writer starting.
 */
#include "pages/pub/ad_list_controller.h"

#include "api/fail_text.h"
#include "api/qel_cata.h"
#include "services/loading.h"
#include "services/questions.h"

#include <QPointer>

AdListController::AdListController(Texts texts, QObject *parent) : Controller(parent), m_texts(std::move(texts)) {}

void AdListController::setItems(QList<qcata::AdItem> list)
{
    items = std::move(list);
    ++loads;
}

QCoro::Task<> AdListController::pubItem(int i)
{
    if (i < 0 || i >= items.size())
        co_return;
    // Checked after every await, because the controller can be destroyed while the call is
    // pending.
    QPointer<AdListController> self(this);
    qcata::SetIntReq req;
    req.set_id(items[i].id());
    req.set_key("Stat");
    req.set_value(nextStat(items[i].stat()));
    auto reply = co_await QelCata::to().setTagInt(req);
    if (!self)
        co_return;
    if (const Failure f = failureOf(reply, FailForm::op(m_texts.pubFail))) {
        Loading::toast(f);
        co_return;
    }
    co_await itemsChanged();
}

QCoro::Task<> AdListController::delItem(int i)
{
    if (i < 0 || i >= items.size())
        co_return;
    QPointer<AdListController> self(this);
    qcata::IDReq req;
    req.set_id(items[i].id());
    auto reply = co_await QelCata::to().delTag(req);
    if (!self)
        co_return;
    if (const Failure f = failureOf(reply, FailForm::op(m_texts.delFail))) {
        Loading::toast(f);
        co_return;
    }
    co_await itemsChanged();
}

QCoro::Task<> AdListController::delItemAsked(int i)
{
    if (i < 0 || i >= items.size())
        co_return;
    QPointer<AdListController> self(this);
    // Id and name are taken before the dialog because a reload may replace items while it waits;
    // afterwards the entry is found again by id, and nothing happens if it is gone.
    const qint64 id = items[i].id();
    const QString name = QString::fromStdString(items[i].alias());
    const bool yes = co_await Questions::to().confirmDelete(name);
    if (!self || !yes)
        co_return;
    for (int row = 0; row < items.size(); ++row)
        if (items[row].id() == id) {
            co_await delItem(row);
            co_return;
        }
}

QCoro::Task<> AdListController::moveItem(int i, int by)
{
    const int j = i + by;
    if (i < 0 || i >= items.size() || j < 0 || j >= items.size())
        co_return;
    // The local list is the truth from here on: saveOrder reads positions from items as they stand
    // when each pass starts.
    items.swapItemsAt(i, j);
    update({listId()});
    co_await saveOrder();
}

QCoro::Task<> AdListController::saveOrder()
{
    if (m_storing) {
        // The running store takes this move along when it is done.
        m_moveAgain = true;
        co_return;
    }
    QPointer<AdListController> self(this);
    m_storing = true;
    Failure failure;
    do {
        m_moveAgain = false;
        QList<qint64> ids;
        for (const qcata::AdItem &item : std::as_const(items))
            ids.append(item.id());
        // Stops at the first failed call, and that failure also ends the outer loop.
        for (int p = 0; p < ids.size() && !failure; ++p) {
            qcata::SetIntReq req;
            req.set_id(ids[p]);
            req.set_key("Hat");
            // Example: three entries get Hat 1000, 999 and 998, so the first row carries the
            // highest value.
            req.set_value(1000 - p);
            auto reply = co_await QelCata::to().setTagInt(req);
            if (!self)
                co_return;
            failure = failureOf(reply, FailForm::op(m_texts.orderFail));
        }
    } while (!failure && m_moveAgain);
    // Both flags are reset whether the store succeeded or failed, so the next move starts a fresh
    // store.
    m_storing = false;
    m_moveAgain = false;
    if (failure) {
        // Later entries keep their old values; the list stays as shown until the next load.
        Loading::toast(failure);
        co_return;
    }
    co_await orderStored();
}
