/*
 * A QListView that paints each AdEntry through AdItemRow and turns clicks and keys on the row's
 * buttons into the callbacks in its Options. The view owns its AdListModel and a delegate that
 * asks the view for pictures and for each row's Look. It also keeps a cache of pictures keyed by
 * address, whose loads repaint the viewport when they end. Mouse handling tracks a hover and a
 * press, each as a row and a part. A callback runs only when the press and the release hit the
 * same part of the same row.
 */
#include "components/ad_list_view.h"

#include "components/ad_list_model.h"
#include "ui/app_theme.h"
#include "utils/image_load.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace {
constexpr int kGap = 8;
} // namespace

// Draws each row with AdItemRow and the view's pictures and pointer state.
class AdItemDelegate final : public QStyledItemDelegate {
public:
    explicit AdItemDelegate(AdListView *view) : QStyledItemDelegate(view), m_view(view) {}

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        // Each row is kHeight tall, plus a 1 px divider line, or an 8 px gap when dividers are
        // off.
        return QSize(option.rect.width(), AdItemRow::kHeight + (m_view->options().dividers ? 1 : kGap));
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const int row = index.row();
        const AdEntry entry = m_view->listModel()->entry(row);
        // The drawn row is kHeight tall, and the rest of option.rect holds the divider or the gap.
        const QRect rect(option.rect.x(), option.rect.y(), option.rect.width(), AdItemRow::kHeight);
        const AdItemRow &painter = m_view->m_row;
        // Pictures are requested at their box size. The placement picture's width follows the
        // ratio, and the cover is always 100 × 100.
        const QImage picture = m_view->picture(AdItemRow::pictureUrl(entry), painter.rect(AdItemRow::Part::picture, rect).size());
        const QImage cover = m_view->picture(AdItemRow::coverUrl(entry), QSize(100, 100));
        painter.paint(*p, rect, entry, picture, cover, m_view->lookOf(row));
        // No divider is drawn below the last row.
        if (m_view->options().dividers && row + 1 < m_view->listModel()->rowCount()) {
            QColor line = AppColors::outline();
            line.setAlphaF(0.25f);
            p->fillRect(QRect(option.rect.x(), rect.bottom() + 1, option.rect.width(), 1), line);
        }
    }

private:
    AdListView *m_view;
};

AdListView::AdListView(Options options, QWidget *parent)
    : QListView(parent), m_options(std::move(options)), m_row(m_options.ratio), m_model(new AdListModel(this))
{
    setModel(m_model);
    setItemDelegate(new AdItemDelegate(this));
    setSelectionMode(QAbstractItemView::NoSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUniformItemSizes(true);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    // Each scroll step moves a third of a row.
    verticalScrollBar()->setSingleStep(AdItemRow::kHeight / 3);
    // A theme change repaints the viewport, because the colours are read at paint time.
    connect(&AppTheme::instance(), &AppTheme::changed, viewport(), qOverload<>(&QWidget::update));
}

AdListView::~AdListView() = default;

void AdListView::setEntries(const QList<AdEntry> &entries, bool refreshPictures)
{
    // The current entry's id is taken before the model changes, so the same entry can be made
    // current again afterwards.
    const qint64 currentId = m_model->entry(currentIndex().row()).id;
    if (refreshPictures) {
        // On a refresh, each cached picture loses any pending load and is marked stale, so
        // picture() loads it again. Its old image keeps showing until the new one arrives.
        for (Picture &pic : m_pictures) {
            delete pic.job;
            pic.stale = true;
        }
    }
    if (m_model->setEntries(entries)) {
        // Pictures of entries no longer listed are dropped.
        QSet<QString> urls;
        for (const AdEntry &e : entries)
            urls << AdItemRow::pictureUrl(e) << AdItemRow::coverUrl(e);
        // The URL set includes both picture and cover addresses, so any cache entry matching
        // neither is freed along with its load.
        for (auto it = m_pictures.begin(); it != m_pictures.end();) {
            if (urls.contains(it.key())) {
                ++it;
            } else {
                delete it->job;
                it = m_pictures.erase(it);
            }
        }
        m_hoverRow = m_pressRow = -1;
        // The current row is restored if the same id is still listed. An id of 0 is treated as no
        // current entry.
        for (int row = 0; row < entries.size(); ++row)
            if (currentId != 0 && entries[row].id == currentId)
                setCurrentIndex(m_model->index(row));
    }
    // The viewport repaints even when the model did not change, so stale pictures are requested on
    // the next paint.
    viewport()->update();
}

QRect AdListView::rowRect(int row) const
{
    const QRect r = visualRect(m_model->index(row));
    return QRect(r.x(), r.y(), r.width(), AdItemRow::kHeight);
}

QRect AdListView::partRect(int row, AdItemRow::Part part) const
{
    return m_row.rect(part, rowRect(row));
}

int AdListView::loadingPictures() const
{
    int n = 0;
    for (const Picture &pic : m_pictures)
        n += pic.job ? 1 : 0;
    return n;
}

QImage AdListView::picture(const QString &url, QSize size)
{
    Picture &pic = m_pictures[url];
    // A picture is loaded when it is stale, or when it has no image and has not failed. A failed
    // picture is not retried until a refresh marks it stale.
    const bool wanted = pic.stale || (pic.image.isNull() && !pic.failed);
    if (wanted && !pic.job) {
        // The load is sized in device pixels so the picture stays sharp on dense screens.
        ImageLoad *job = ImageLoad::network(url, false, size * devicePixelRatioF(), this);
        pic.job = job;
        connect(job, &ImageLoad::loaded, this, [this, url, job](const QImage &image) {
            Picture &p = m_pictures[url];
            // A result from a job that was replaced meanwhile is ignored, so an old load cannot
            // overwrite a newer one.
            if (p.job != job)
                return;
            p = Picture{image, false, false, {}};
            job->deleteLater();
            viewport()->update();
        });
        connect(job, &ImageLoad::failed, this, [this, url, job] {
            Picture &p = m_pictures[url];
            if (p.job != job)
                return;
            // A failure keeps no image and sets failed, so the placeholder is drawn and no new
            // load starts.
            p = Picture{QImage(), true, false, {}};
            job->deleteLater();
            viewport()->update();
        });
        job->start();
    }
    // The current image is returned at once, which may be null or the old one during a load. The
    // row then shows the placeholder or the previous picture.
    return m_pictures.value(url).image;
}

AdItemRow::Look AdListView::lookOf(int row) const
{
    AdItemRow::Look look;
    if (isHighlighted(row))
        look.background = AppColors::lightBlue();
    if (row == m_hoverRow)
        look.hovered = m_hoverPart;
    if (row == m_pressRow)
        look.pressed = m_pressPart;
    // The dotted ring shows only while the view has the focus.
    look.current = hasFocus() && currentIndex().row() == row;
    return look;
}

void AdListView::run(const std::function<void(int)> &callback, int row)
{
    // Rows outside the model and empty callbacks are ignored, so a stale row number from a key or
    // click does nothing.
    if (!callback || row < 0 || row >= m_model->rowCount())
        return;
    const auto call = callback; // the callback may replace the options' copy meanwhile
    call(row);
}

void AdListView::setHover(int row, AdItemRow::Part part)
{
    // An unchanged hover returns early, so mouse moves inside one part cause no repaint.
    if (row == m_hoverRow && part == m_hoverPart)
        return;
    m_hoverRow = row;
    m_hoverPart = part;
    if (part == AdItemRow::Part::none)
        viewport()->unsetCursor();
    else
        viewport()->setCursor(Qt::PointingHandCursor);
    viewport()->update();
}

void AdListView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const int row = indexAt(pos).row();
    // Outside any row, indexAt gives -1 and the hover is cleared.
    setHover(row, row < 0 ? AdItemRow::Part::none : m_row.partAt(pos, rowRect(row)));
    QListView::mouseMoveEvent(event);
}

void AdListView::mousePressEvent(QMouseEvent *event)
{
    // The base class handles the press first, so the current index and the focus still follow the
    // click.
    QListView::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    m_pressRow = indexAt(pos).row();
    m_pressPart = m_pressRow < 0 ? AdItemRow::Part::none : m_row.partAt(pos, rowRect(m_pressRow));
    viewport()->update();
}

void AdListView::mouseReleaseEvent(QMouseEvent *event)
{
    QListView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    // The press is cleared before any test, so a release anywhere ends it and the repaint removes
    // the press tint.
    const int pressRow = std::exchange(m_pressRow, -1);
    const AdItemRow::Part pressPart = std::exchange(m_pressPart, AdItemRow::Part::none);
    viewport()->update();
    const QPoint pos = event->position().toPoint();
    const int row = indexAt(pos).row();
    // A click counts only when the release lands on the same part of the same row as the press.
    // Dragging off the button cancels it.
    if (row < 0 || row != pressRow || pressPart == AdItemRow::Part::none ||
        m_row.partAt(pos, rowRect(row)) != pressPart)
        return;
    switch (pressPart) {
    case AdItemRow::Part::state:
        run(m_options.onState, row);
        break;
    case AdItemRow::Part::up:
        run(m_options.onUp, row);
        break;
    case AdItemRow::Part::down:
        run(m_options.onDown, row);
        break;
    case AdItemRow::Part::remove:
        run(m_options.onDelete, row);
        break;
    default:
        break;
    }
}

void AdListView::keyPressEvent(QKeyEvent *event)
{
    const int row = currentIndex().row();
    const bool alt = event->modifiers() & Qt::AltModifier;
    // Alt+Up and Alt+Down run the up and down callbacks, Delete runs the delete one, and Space
    // runs the state one. Without a current row, every key goes to the list's own navigation.
    if (row >= 0 && alt && event->key() == Qt::Key_Up) {
        run(m_options.onUp, row);
    } else if (row >= 0 && alt && event->key() == Qt::Key_Down) {
        run(m_options.onDown, row);
    } else if (row >= 0 && event->key() == Qt::Key_Delete) {
        // When onDeleteKey is set, it takes the Delete key in place of the delete button's
        // callback.
        run(m_options.onDeleteKey ? m_options.onDeleteKey : m_options.onDelete, row);
    } else if (row >= 0 && event->key() == Qt::Key_Space) {
        run(m_options.onState, row);
    } else {
        QListView::keyPressEvent(event);
        return;
    }
    // Handled keys are accepted, so they go no further.
    event->accept();
}

bool AdListView::viewportEvent(QEvent *event)
{
    // Leaving the viewport clears the hover, which resets the cursor and removes the tint.
    if (event->type() == QEvent::Leave)
        setHover(-1, AdItemRow::Part::none);
    return QListView::viewportEvent(event);
}
