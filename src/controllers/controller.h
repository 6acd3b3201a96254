#pragma once

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

// Base of every screen's controller: plain state, operations named after user actions, and
// update() to ask the view to redraw the parts with the given ids (all parts when none given).
class Controller : public QObject {
    Q_OBJECT
public:
    explicit Controller(QObject *parent = nullptr);
    ~Controller() override;

    void update(const QStringList &ids = {}) { emit updated(ids); }

    // The page is on screen for the first time.
    virtual void onReady() {}
    // The page is being closed; release what it held.
    virtual void onClose() {}
    // F5 on the page: load again what it shows (pages without data do nothing). The page asks the
    // unsaved-changes guard first.
    virtual void onKeyRefresh() {}
    // F5 loads something again (onKeyRefresh does something): the page asks the unsaved-changes
    // guard before it. An editor with nothing to load again answers false, and F5 leaves its edits
    // alone without a question.
    virtual bool reloadsOnKey() const { return true; }

    // An editor: what it shows differs from what is stored. Every road out of the editor asks
    // UnsavedGuard first, which asks the user only when this says yes.
    virtual bool hasUnsavedChanges() const { return false; }
    // Stores what the editor shows, as its own save does; true once stored. A refused or failed
    // save shows its message and answers false, and the editor stays.
    virtual QCoro::Task<bool> saveChanges() { co_return true; }
    // The user chose to drop what he typed: the editor is left next (most need do nothing).
    virtual void discardChanges() {}

    // The window's close button: ends the program when the window intercepts closing, once every
    // editor agreed.
    void onWindowClose();

    // Every controller alive, oldest first.
    static QList<QPointer<Controller>> live();

signals:
    void updated(const QStringList &ids);

protected:
    // Answers the window's close button with onWindowClose() for as long as this controller lives.
    void listenWindowClose();

private:
    QCoro::Task<> closeWindow();
};
