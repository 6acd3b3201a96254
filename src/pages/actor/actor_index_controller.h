#pragma once

#include "controllers/controller.h"
#include "controllers/list_paging_controller.h"
#include "qshop.pb.h"
#include "services/qel_acl.h"

#include <QCoroTask>
#include <QList>

// The staff list ("/index" of the staff section): the staff of the current merchant with the
// rights each one holds.
class ActorIndexController final : public Controller {
    Q_OBJECT
public:
    explicit ActorIndexController(QObject *parent = nullptr);

    static constexpr int kNavId = 6;

    QList<qshop::ActorItem> actors; // in the order the backend answers

    // The backend answers the whole list at once: its one page ends it.
    ListPagingController *paging() const { return m_paging; }
    // The member of the list with this staff record id, or null.
    const qshop::ActorItem *actorById(qint64 id) const;

    // The modules whose position in the rights string is "1", in order; none for a string of
    // fewer than sixteen parts. Rights implied by a group position are not listed.
    static QList<QelMods> aclSplit(const QString &acl);

    void onReady() override;
    void onKeyRefresh() override;

    // Loads the staff, then redraws.
    QCoro::Task<> initData();
    // Loads the staff (redrawn once they came); true on success.
    QCoro::Task<bool> getData();
    // Opens the member's rights in "/acl".
    QCoro::Task<> onActorTap(qshop::ActorItem actor);
    // The row's delete button: removes the member with this staff record id, then reloads.
    QCoro::Task<> onDelOpa(qint64 id);
    // The Delete key: asks first, and removes on yes.
    QCoro::Task<> onDelAsked(qint64 id);
    // Opens "/opa" to add a member.
    QCoro::Task<> addActor();

private:
    QCoro::Task<ListPage> fetch(int page);

    ListPagingController *m_paging;
};
