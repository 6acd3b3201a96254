#pragma once

#include "controllers/controller.h"

#include <QCoroTask>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>

// Base of every screen: a view over its controller. The controller hears onReady() the first time
// the page is on screen (or when the page calls makeReady() without being shown), onKeyRefresh() on
// F5 while the focus is inside the page (once the unsaved-changes guard agreed), and onClose() when
// the page goes away.
class PageWidget : public QWidget {
    Q_OBJECT
public:
    explicit PageWidget(QWidget *parent = nullptr);
    ~PageWidget() override;

    Controller *controller() const { return m_controller; }

    // The controllers of the pages in scope (scope itself included), outermost first: the editors
    // a road out of scope leaves.
    static QList<QPointer<Controller>> controllersIn(QWidget *scope);
    // Asks the unsaved-changes guard for every page in scope; true when the way out is free.
    static QCoro::Task<bool> mayLeave(QWidget *scope);

    // The control that takes the keyboard focus when the page becomes current: its first input
    // when it has one, else the page itself.
    virtual QWidget *focusTarget();
    // Gives the focus to focusTarget() of the page.
    void takeFocus();
    // The arguments a top-level page is made again with when the screens are rebuilt (a new
    // language): what it keeps of its state.
    virtual QVariantMap keptOnRebuild() const { return {}; }

protected:
    // The page takes ownership and connects redraw requests to redraw().
    void setController(Controller *controller);
    // Rebuild the parts with these ids (every part when empty).
    virtual void redraw(const QStringList &ids) { Q_UNUSED(ids) }
    // Tells the controller it is ready, once, in the next turn of the event loop.
    void makeReady();
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QCoro::Task<> refreshAsked();

    QPointer<Controller> m_controller;
    bool m_readySent = false;
};
