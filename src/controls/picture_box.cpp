/*
 * Gives subclasses one deferred reload per layout pass and forwards only the newest load's outcome
 * to their pictureLoaded() or pictureFailed(). scheduleReload() marks the box dirty and queues at
 * most one zero-delay call to runReload(); runReload() drops the old job and calls the subclass's
 * reload(). That in turn uses startLoad() or startNetworkLoad(). A hidden box stays dirty until
 * showEvent() schedules again. A left press and release inside the box emits clicked().
 */
#include "controls/picture_box.h"

#include "utils/image_load.h"

#include <QMouseEvent>
#include <QTimer>

PictureBox::PictureBox(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void PictureBox::scheduleReload()
{
    // Size and source often change several times in one pass of layout: load once after it.
    m_dirty = true;
    // While hidden, only the dirty mark is set, and showEvent() picks it up; the queued flag keeps
    // repeated calls in one pass to a single timer.
    if (!isVisible() || m_reloadQueued)
        return;
    m_reloadQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_reloadQueued = false;
        // Checked again because the box may have been hidden before the timer fired; it then stays
        // dirty for the next show.
        if (m_dirty && isVisible())
            runReload();
    });
}

void PictureBox::runReload()
{
    m_dirty = false;
    // The replaced job is deleted later, so its outcome never reaches the subclass.
    if (m_load)
        m_load->deleteLater();
    m_load.clear();
    reload();
}

void PictureBox::startLoad(ImageLoad *job)
{
    if (m_load)
        m_load->deleteLater();
    m_load = job;
    connect(job, &ImageLoad::loaded, this, [this, job](const QImage &image) {
        // A job replaced since it started is ignored.
        if (m_load != job)
            return;
        job->deleteLater();
        pictureLoaded(image);
    });
    connect(job, &ImageLoad::failed, this, [this, job] {
        if (m_load != job)
            return;
        job->deleteLater();
        pictureFailed();
    });
    job->start();
}

void PictureBox::startNetworkLoad(const QString &url, bool cached)
{
    const QSize bound = decodeBound();
    // A memory-cache hit settles at once, with no job at all.
    const QImage hit = cached ? ImageLoad::memoryCached(url, bound) : QImage();
    if (!hit.isNull()) {
        pictureLoaded(hit);
        return;
    }
    startLoad(ImageLoad::network(url, cached, bound, this));
}

QSize PictureBox::decodeBound() const
{
    // Takes the larger of hint and size on each side: hint 100×100, size 80×120 at ratio 2 gives
    // 200×240.
    return sizeHint().expandedTo(size()) * devicePixelRatioF();
}

void PictureBox::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_dirty)
        scheduleReload();
}

void PictureBox::mousePressEvent(QMouseEvent *event)
{
    // Accepting the press makes this widget receive the matching release.
    if (event->button() == Qt::LeftButton)
        event->accept();
    else
        QWidget::mousePressEvent(event);
}

void PictureBox::mouseReleaseEvent(QMouseEvent *event)
{
    // A release dragged off the box is not a click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        event->accept();
        emit clicked();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}
