#include "services/session_guard.h"

#include "api/rpc.h"
#include "services/loading.h"
#include "services/navigation.h"
#include "services/session.h"

#include <QPointer>

namespace {

QCoro::Task<> signOut(QPointer<SessionGuard> guard, bool *busy)
{
    Session *session = Session::current();
    if (!session) {
        *busy = false;
        co_return;
    }
    co_await session->logout();
    if (!guard)
        co_return;
    if (Navigation *nav = Navigation::current())
        nav->offAllNamed(QStringLiteral("/login"));
    Loading::toast(SessionGuard::message());
    *busy = false;
}

} // namespace

SessionGuard::SessionGuard(QObject *parent) : QObject(parent)
{
    connect(&RpcEvents::instance(), &RpcEvents::unauthenticated, this, &SessionGuard::onUnauthenticated);
}

void SessionGuard::onUnauthenticated()
{
    Session *session = Session::current();
    // Only the first refusal of a signed-in session acts; the others find it signed out already.
    if (m_busy || !session || !session->isLogin())
        return;
    m_busy = true;
    signOut(this, &m_busy);
}
