#pragma once

#include "controllers/controller.h"
#include "qcata.pb.h"

#include <QCoroTask>
#include <QList>

// A screen with a list of promotion placements (category ads, banners, quick entries): putting one
// online or offline, deleting one, and moving one up or down, which stores the order of the whole
// list ("Hat" = 1000 - position, one call after the other, stopping at the first failure).
class AdListController : public Controller {
    Q_OBJECT
public:
    // The placements in display order.
    QList<qcata::AdItem> items;
    // How often items came from the backend; the view fetches the pictures again when it changes.
    int loads = 0;

    // The value "Stat" takes when the entry's online switch is pressed: 1 from 0, else 0.
    static qint64 nextStat(qint64 stat) { return stat == 0 ? 1 : 0; }

protected:
    struct Texts {
        QString pubFail;   // putting online or offline failed
        QString delFail;   // deleting failed
        QString orderFail; // storing the order failed
    };
    explicit AdListController(Texts texts, QObject *parent = nullptr);

    // Takes a list answered by the backend.
    void setItems(QList<qcata::AdItem> list);

    QCoro::Task<> pubItem(int i);
    QCoro::Task<> delItem(int i);
    // The Delete key: deletes entry i once the user confirmed it (the entry itself, wherever a
    // reload meanwhile put it).
    QCoro::Task<> delItemAsked(int i);
    // Nothing for the first row (up) or the last (down); otherwise the swap shows at once and the
    // order is stored.
    QCoro::Task<> moveItem(int i, int by);
    QCoro::Task<> saveOrder();

    // After a placement went online, offline or away.
    virtual QCoro::Task<> itemsChanged() = 0;
    // After the whole order was stored.
    virtual QCoro::Task<> orderStored() = 0;
    // The redraw id of the list.
    virtual QString listId() const = 0;

private:
    Texts m_texts;
    bool m_storing = false;   // an order is being stored
    bool m_moveAgain = false; // a move came meanwhile: store again when done
};
