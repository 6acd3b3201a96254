#pragma once

class QWidget;

// Sizing and showing the console's one window.
class WindowUtil {
public:
    static void setMainWindow(QWidget *window);
    static QWidget *mainWindow();
    // Leaves full screen, un-maximises, restores, sets the size in logical pixels, centres, shows
    // and focuses the window, and intercepts its close button.
    static void setWindow(int width, int height);
};
