#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

class ImageLoad;

// Base of the widgets that show one loaded picture. A load runs once after a pass of layout and
// only while the widget is shown; only the newest load's outcome arrives; a left click is reported.
class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget *parent = nullptr);

signals:
    void clicked();

protected:
    // Asks for reload() once the current pass of layout is over, or when next shown.
    void scheduleReload();
    bool reloadPending() const { return m_dirty; }

    // Starts the picture's load with startLoad()/startNetworkLoad(), or settles without one.
    virtual void reload() = 0;
    virtual void pictureLoaded(const QImage &image) = 0;
    virtual void pictureFailed() = 0;

    // Starts job in place of any earlier load.
    void startLoad(ImageLoad *job);
    // A web picture, from the memory cache at once when cached is set and it holds one.
    void startNetworkLoad(const QString &url, bool cached);
    // The size pictures are decoded for: the box at the screen's pixel density.
    QSize decodeBound() const;

    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void runReload();

    QPointer<ImageLoad> m_load;
    bool m_dirty = true;
    bool m_reloadQueued = false;
};
