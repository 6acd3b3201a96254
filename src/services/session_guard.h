#pragma once
#include "i18n/fixed_texts.h"

#include <QCoroTask>
#include <QObject>

// When the backend refuses the sign-in itself (an expired or revoked token), the console signs out
// once and returns to the sign-in screen with a message, instead of every screen failing on its own.
class SessionGuard final : public QObject {
    Q_OBJECT
public:
    explicit SessionGuard(QObject *parent = nullptr);
    ~SessionGuard() override;

    static QString message() { return fixedText("登录已失效，请重新登录"); }

    // A refused token now is the guard's to tell: someone is signed in, it is signing out, or it has
    // signed out for a refused token and nobody has signed in since (late answers of closed screens).
    bool speaks() const;

private:
    void onUnauthenticated();
    QCoro::Task<> signOut();
    bool m_busy = false;
    bool m_spoke = false;
};
