#pragma once

#include <QObject>
#include <QStringList>

// Base of every screen's controller: plain state, operations named after user actions, and
// update() to ask the view to redraw the parts with the given ids (all parts when none given).
class Controller : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void update(const QStringList &ids = {}) { emit updated(ids); }

    // The page is on screen for the first time.
    virtual void onReady() {}
    // The page is being closed; release what it held.
    virtual void onClose() {}
    // F5 on the page: load again what it shows (pages without data do nothing).
    virtual void onKeyRefresh() {}

    // The window's close button: ends the program when the window intercepts closing.
    void onWindowClose();

signals:
    void updated(const QStringList &ids);

protected:
    // Answers the window's close button with onWindowClose() for as long as this controller lives.
    void listenWindowClose();
};
