#pragma once

#include "controllers/controller.h"

#include <QPointer>
#include <QWidget>

// Base of every screen: a view over its controller. The controller hears onReady() the first time
// the page is on screen (or when the page calls makeReady() without being shown), onKeyRefresh() on F5 while the focus is inside the page, and onClose()
// when the page goes away.
class PageWidget : public QWidget {
    Q_OBJECT
public:
    explicit PageWidget(QWidget *parent = nullptr);
    ~PageWidget() override;

    Controller *controller() const { return m_controller; }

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
    QPointer<Controller> m_controller;
    bool m_readySent = false;
};
