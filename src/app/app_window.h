#pragma once

#include <QWidget>

class StackNavigator;
class LoadingOverlay;

// The console's one window: the top-level stack of screens under the progress overlay.
class AppWindow final : public QWidget {
    Q_OBJECT
public:
    explicit AppWindow(StackNavigator *screens, QWidget *parent = nullptr);

    StackNavigator *screens() const { return m_screens; }
    LoadingOverlay *overlay() const { return m_overlay; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    StackNavigator *m_screens;
    LoadingOverlay *m_overlay;
    bool m_destroying = false;
    bool m_inCloseEvent = false;
};
