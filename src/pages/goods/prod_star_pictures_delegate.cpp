/*
 * ProdStarPicturesDelegate paints the pictures cell as a row of at most kShown rounded square
 * thumbnails, with a "+N" count over the last one when there are more. Images come from an
 * ItemPictures cache; each time one is ready, the whole viewport is repainted. An event filter on
 * the view's viewport turns left clicks on a thumbnail into pictureClicked, using the same
 * geometry as painting.
 */
#include "pages/goods/prod_star_pictures_delegate.h"

#include "controls/image_widget.h"
#include "controls/item_pictures.h"
#include "ui/app_theme.h"

#include <QAbstractItemView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr double kRadius = 5;
}

// Filtering the viewport is what lets this delegate see clicks at all.
ProdStarPicturesDelegate::ProdStarPicturesDelegate(QAbstractItemView *view, int urlsRole)
    : QStyledItemDelegate(view), m_view(view), m_urlsRole(urlsRole), m_pictures(new ItemPictures(this))
{
    view->viewport()->installEventFilter(this);
    connect(m_pictures, &ItemPictures::pictureReady, this, [this] {
        if (QAbstractItemView *v = this->view())
            v->viewport()->update();
    });
}

// Thumbnail n starts at the cell's left plus n times (kSide + kGap) and is centred vertically. Any
// n outside the shown count gets an empty rect, which contains no point.
QRect ProdStarPicturesDelegate::thumbRect(const QRect &cell, int n, int count) const
{
    if (n < 0 || n >= std::min(count, kShown))
        return {};
    return QRect(cell.left() + n * (kSide + kGap), cell.center().y() - kSide / 2 + 1, kSide, kSide);
}

// -1 when there is no view, the index is invalid or the point is not on a thumbnail, for example
// in the gap between two.
int ProdStarPicturesDelegate::thumbAt(const QModelIndex &index, const QPoint &at) const
{
    QAbstractItemView *v = view();
    if (!v || !index.isValid())
        return -1;
    const QRect cell = v->visualRect(index);
    const int count = int(index.data(m_urlsRole).toStringList().size());
    for (int n = 0; n < std::min(count, kShown); ++n)
        if (thumbRect(cell, n, count).contains(at))
            return n;
    return -1;
}

// Paints the selected and hover backgrounds itself, then the thumbnails, then a one-pixel line
// along the cell's bottom; the page turns the table's grid off.
void ProdStarPicturesDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const
{
    painter->save();
    const QRect cell = option.rect;
    if (option.state & QStyle::State_Selected)
        painter->fillRect(cell, AppColors::lightBlue());
    else if (option.state & QStyle::State_MouseOver)
        painter->fillRect(cell, AppTheme::lerp(AppColors::background(), AppColors::onSurface(), 0.04));

    const QStringList urls = index.data(m_urlsRole).toStringList();
    const qreal dpr = view() ? view()->devicePixelRatioF() : 1.0;
    painter->setRenderHint(QPainter::Antialiasing);
    for (int n = 0; n < std::min(int(urls.size()), kShown); ++n) {
        const QRectF box = thumbRect(cell, n, int(urls.size()));
        // The picture is asked for at device pixels, so with a ratio of 2 it is requested at
        // 2·kSide square and stays sharp.
        QImage image = m_pictures->picture(urls[n], QSize(kSide, kSide) * dpr);
        painter->save();
        QPainterPath clip;
        clip.addRoundedRect(box, kRadius, kRadius);
        painter->setClipPath(clip);
        if (image.isNull()) {
            painter->fillRect(box, AppColors::surfaceVariant());
            paintPictureStandIn(*painter, box, m_pictures->state(urls[n]) == ItemPictures::State::failed, dpr);
        } else {
            paintImage(*painter, box, image, ImageFit::cover);
        }
        const int more = int(urls.size()) - kShown;
        // Example: with kShown + 3 addresses, the last thumbnail shown is darkened and reads "+3".
        if (n == kShown - 1 && more > 0) {
            painter->fillRect(box, QColor(0, 0, 0, 110));
            painter->setPen(Qt::white);
            painter->setFont(AppTextStyles::font(15, 500));
            painter->drawText(box, Qt::AlignCenter, QStringLiteral("+") + QString::number(more));
        }
        painter->restore();
    }

    painter->setPen(QPen(AppColors::outlineVariant(), 1));
    painter->drawLine(cell.bottomLeft(), cell.bottomRight());
    painter->restore();
}

bool ProdStarPicturesDelegate::eventFilter(QObject *watched, QEvent *event)
{
    QAbstractItemView *v = view();
    // Events from anything but this view's viewport go to the base class untouched.
    if (!v || watched != v->viewport())
        return QStyledItemDelegate::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonPress) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QPoint at = mouse->position().toPoint();
        const QModelIndex index = v->indexAt(at);
        // Only left clicks in a column this delegate draws are handled; others pass on to the
        // view.
        if (mouse->button() == Qt::LeftButton && v->itemDelegateForIndex(index) == this) {
            const int n = thumbAt(index, at);
            if (n >= 0) {
                if (event->type() == QEvent::MouseButtonRelease)
                    emit pictureClicked(index, n);
                // Press and release on a thumbnail are both consumed, so the view does not also
                // act on them, but only the release emits pictureClicked.
                return true;
            }
        }
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}
