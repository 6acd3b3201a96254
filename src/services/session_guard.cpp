/*
 * Signs the user out once when RpcEvents reports an unauthenticated answer. m_busy marks a
 * sign-out in progress and m_spoke a finished one. speaks() combines both with the session's
 * sign-in flag and is handed to RpcEvents as its guard, while a new sign-in clears m_spoke.
 */
#include "services/session_guard.h"

#include "api/rpc.h"
#include "services/loading.h"
#include "services/navigation.h"
#include "services/services.h"
#include "services/session.h"

#include <QPointer>

namespace {

} // namespace

QCoro::Task<> SessionGuard::signOut()
{
    QPointer<SessionGuard> self(this);
    Session *session = Session::current();
    // Without a session there is nothing to sign out; m_busy is cleared so a later refusal can act
    // again.
    if (!session) {
        m_busy = false;
        co_return;
    }
    co_await session->logout();
    if (!self)
        co_return;
    if (Navigation *nav = Navigation::current())
        nav->offAllNamed(QStringLiteral("/login"));
    Loading::toast(SessionGuard::message());
    m_busy = false;
    // Stays set after the sign-out, so late refusals from closed screens are still the guard's to
    // tell, until isLoginChanged(true) clears it.
    m_spoke = true;
}

SessionGuard::SessionGuard(QObject *parent) : QObject(parent)
{
    RpcEvents &events = RpcEvents::instance();
    connect(&events, &RpcEvents::unauthenticated, this, &SessionGuard::onUnauthenticated);
    QPointer<SessionGuard> self(this);
    // The guard holds a QPointer and returns false once this object is gone. The destructor also
    // clears it while the RpcEvents state still exists.
    events.setGuard([self] { return self && self->speaks(); });
    if (Session *session = Session::current())
        connect(session, &Session::isLoginChanged, this, [this](bool isLogin) {
            if (isLogin)
                m_spoke = false;
        });
}

SessionGuard::~SessionGuard()
{
    if (Services *services = Services::current())
        if (RpcEvents *events = services->find<RpcEvents>())
            events->setGuard({});
}

bool SessionGuard::speaks() const
{
    const Session *session = Session::current();
    return m_busy || m_spoke || (session && session->isLogin());
}

void SessionGuard::onUnauthenticated()
{
    Session *session = Session::current();
    // Only the first refusal of a signed-in session acts; the others find it signed out already.
    if (m_busy || !session || !session->isLogin())
        return;
    m_busy = true;
    // The task is not awaited; m_busy stays set until it ends, which blocks repeated sign-outs.
    signOut();
}
