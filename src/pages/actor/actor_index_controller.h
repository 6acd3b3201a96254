#pragma once

#include "controllers/controller.h"
#include "qshop.pb.h"
#include "services/qel_acl.h"

#include <QCoroTask>
#include <QList>

// The staff list ("/index" of the staff section): the staff of the current merchant with the
// rights each one holds.
class ActorIndexController final : public Controller {
    Q_OBJECT
public:
    using Controller::Controller;

    static constexpr int kNavId = 6;

    QList<qshop::ActorItem> actors; // in the order the backend answers

    // The modules whose position in the rights string is "1", in order; none for a string of
    // fewer than sixteen parts. Rights implied by a group position are not listed.
    static QList<QelMods> aclSplit(const QString &acl);

    void onReady() override;
    void onKeyRefresh() override;

    // Loads, then redraws.
    QCoro::Task<> initData();
    // Loads the staff; true on success.
    QCoro::Task<bool> getData();
    // Opens the member's rights in "/acl".
    QCoro::Task<> onActorTap(qshop::ActorItem actor);
    // Removes the member with this staff record id, then reloads.
    QCoro::Task<> onDelOpa(qint64 id);
    // Opens "/opa" to add a member.
    QCoro::Task<> addActor();

private:
    quint64 m_load = 0; // raised by every load: only the latest one's answer is taken
};
