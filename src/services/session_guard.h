#pragma once

#include <QObject>

// When the backend refuses the sign-in itself (an expired or revoked token), the console signs out
// once and returns to the sign-in screen with a message, instead of every screen failing on its own.
class SessionGuard final : public QObject {
    Q_OBJECT
public:
    explicit SessionGuard(QObject *parent = nullptr);

    static QString message() { return QStringLiteral("登录已失效，请重新登录"); }

private:
    void onUnauthenticated();
    bool m_busy = false;
};
