#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

// The window's close button as controllers see it. Screens that listen answer a close request by
// destroying the window, which ends the program.
class WindowEvents final : public QObject {
    Q_OBJECT
public:
    static WindowEvents &instance();

    // Listens for as long as owner lives.
    void addListener(QObject *owner, std::function<void()> onWindowClose);
    // Tells every live listener; answers how many there were.
    int notifyClose();

    void setPreventClose(bool prevent) { m_preventClose = prevent; }
    bool isPreventClose() const { return m_preventClose; }

    // Asks the window to go away for good.
    void destroy() { emit destroyRequested(); }
    // Asks the window to take this size (logical pixels), centred.
    void setWindowSize(int width, int height) { emit sizeRequested(width, height); }

signals:
    void destroyRequested();
    void sizeRequested(int width, int height);

private:
    struct Listener {
        QPointer<QObject> owner;
        std::function<void()> onClose;
    };
    QList<Listener> m_listeners;
    bool m_preventClose = false;
};
