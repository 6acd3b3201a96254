#pragma once

#include "services/loading.h"

#include <QPointer>
#include <QWidget>

class QTimer;

// The overlay above every screen: the busy ring with its text, the success and error marks, and
// toasts at the bottom centre. While the busy ring is up it takes every mouse and key event meant
// for the window beneath.
class LoadingOverlay final : public QWidget, public LoadingView {
    Q_OBJECT
public:
    explicit LoadingOverlay(QWidget *window);
    ~LoadingOverlay() override;

    void showBusy(const QString &text) override;
    void showSuccess() override;
    void showError(const QString &text) override;
    void showToast(const QString &text) override;
    void clear() override;
    void setInputBlocked(bool blocked) override;

    enum class Mode { None, Busy, Success, Error, Toast };
    Mode mode() const { return m_mode; }
    QString text() const { return m_text; }
    // What the overlay shows: the text, under the busy ring with how to cancel when that can be done.
    QString shownText() const;
    bool isBlocking() const { return m_blocked; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();

    QPointer<QWidget> m_window;
    // Had the focus when input was blocked; the focus goes back there (or into the current page).
    QPointer<QWidget> m_focusBefore;
    Mode m_mode = Mode::None;
    QString m_text;
    bool m_blocked = false;
    int m_angle = 0;
    QTimer *m_spin;
};
