/*
 * Paints the cells of an item view in one of three forms chosen from model roles: a rounded
 * picture, a button of icon and text, or plain elided text. Each form gets a divider under the
 * row. Pictures come from an ItemPictures cache, which repaints the viewport when one is ready.
 * The delegate filters the viewport's events to track the hovered and pressed button and to emit
 * buttonClicked, keeping those clicks from the view. buttonRect is the geometry shared by painting
 * and hit-testing.
 */
#include "controls/item_cell_delegate.h"

#include "controls/icon_widget.h"
#include "controls/image_widget.h"
#include "controls/item_pictures.h"
#include "ui/app_theme.h"

#include <QAbstractItemView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kIconSize = 18;
constexpr int kButtonPadding = 10;
constexpr int kIconGap = 5;

QFont textFont()
{
    return AppTextStyles::font(14, 400);
}

QFont buttonFont()
{
    return AppTextStyles::font(15, 500);
}

QColor cellColor(const QModelIndex &index)
{
    const QVariant color = index.data(Qt::ForegroundRole);
    // A foreground role that is missing or not a colour falls back to the theme's on-surface
    // colour.
    const QColor c = color.canConvert<QColor>() ? color.value<QColor>() : QColor();
    return c.isValid() ? c : AppColors::onSurface();
}

bool isButton(const QModelIndex &index)
{
    // A cell is a button only when it names an icon; text alone does not make one.
    return !index.data(ItemRoles::ButtonIcon).toString().isEmpty();
}

} // namespace

ItemCellDelegate::ItemCellDelegate(QAbstractItemView *view)
    : QStyledItemDelegate(view), m_view(view), m_pictures(new ItemPictures(this))
{
    // Mouse tracking makes the viewport report moves with no button held, which hover highlighting
    // needs.
    view->setMouseTracking(true);
    view->viewport()->installEventFilter(this);
    // A ready picture repaints the whole viewport, since the signal does not say which cells use
    // it.
    connect(m_pictures, &ItemPictures::pictureReady, this, [this] {
        if (QAbstractItemView *shown = this->view())
            shown->viewport()->update();
    });
}

QRect ItemCellDelegate::buttonRect(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!isButton(index))
        return {};
    const QString text = index.data(Qt::DisplayRole).toString();
    int width = index.data(ItemRoles::ButtonWidth).toInt();
    if (width <= 0)
        width = 2 * kButtonPadding + kIconSize + (text.isEmpty() ? 0 : kIconGap + QFontMetrics(buttonFont()).horizontalAdvance(text));
    const QRect cell = option.rect;
    // Capped at the cell width minus the spacing and never negative, so a narrow column gives a
    // narrower or empty button; paintButton draws nothing for an empty one.
    width = std::min(width, std::max(0, cell.width() - kCellSpacing));
    return QRect(cell.left(), cell.center().y() - kButtonHeight / 2 + 1, width, kButtonHeight);
}

QRect ItemCellDelegate::buttonRect(const QModelIndex &index) const
{
    if (!view())
        return {};
    QStyleOptionViewItem option;
    // Only the cell rectangle is filled in, which is all the other overload reads from the option.
    option.rect = view()->visualRect(index);
    return buttonRect(option, index);
}

void ItemCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->save();
    const QRect cell = option.rect;
    // Selection wins over hover; hover blends 4% of the on-surface colour into the background.
    if (option.state & QStyle::State_Selected)
        painter->fillRect(cell, AppColors::lightBlue());
    else if (option.state & QStyle::State_MouseOver)
        painter->fillRect(cell, AppTheme::lerp(AppColors::background(), AppColors::onSurface(), 0.04));

    // The picture is checked before the button, so a cell with both a url and an icon shows only
    // the picture.
    if (!index.data(ItemRoles::PictureUrl).toString().isEmpty()) {
        paintPicture(painter, cell, index);
    } else if (isButton(index)) {
        paintButton(painter, buttonRect(option, index), index);
    } else {
        const QString text = index.data(Qt::DisplayRole).toString();
        const QRect area = cell.adjusted(0, 0, -kCellSpacing, 0);
        painter->setFont(textFont());
        painter->setPen(cellColor(index));
        painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                          painter->fontMetrics().elidedText(text, Qt::ElideRight, area.width()));
    }

    // The divider under the row.
    painter->setPen(QPen(AppColors::outlineVariant(), 1));
    painter->drawLine(cell.bottomLeft(), cell.bottomRight());
    painter->restore();
}

void ItemCellDelegate::paintPicture(QPainter *painter, const QRect &cell, const QModelIndex &index) const
{
    // At least 1, so a missing size role still gives paintImage a nonempty box.
    const int side = std::max(1, index.data(ItemRoles::PictureSize).toInt());
    const double radius = index.data(ItemRoles::PictureRadius).toDouble();
    const QRectF box(cell.left(), cell.center().y() - side / 2.0 + 0.5, side, side);
    const QString url = index.data(ItemRoles::PictureUrl).toString();
    const qreal dpr = view() ? view()->devicePixelRatioF() : 1.0;
    // Asked for in device pixels, so the picture stays sharp on dense screens; a null result means
    // it is not ready or has failed.
    QImage image = m_pictures->picture(url, QSize(side, side) * dpr);
    if (image.isNull()) {
        const bool failed = m_pictures->state(url) == ItemPictures::State::failed;
        const QString fallback = index.data(ItemRoles::PictureFallback).toString();
        // The fallback is used only after a failure; while the picture loads, the placeholder
        // shows.
        image = QImage(failed && !fallback.isEmpty() ? fallback : ImageWidget::kPlaceholder);
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(box, radius, radius);
    painter->setClipPath(clip);
    // Fill stretches the picture to the square; paintImage's rectangle clip intersects the rounded
    // path set here.
    paintImage(*painter, box, image, ImageFit::fill);
    painter->restore();
}

void ItemCellDelegate::paintButton(QPainter *painter, const QRect &rect, const QModelIndex &index) const
{
    if (rect.isEmpty())
        return;
    const QColor color = cellColor(index);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (m_hovered == index) {
        QColor shade = color;
        // Shaded with the cell's own colour: 12% while hovered, 22% while also pressed.
        shade.setAlphaF(m_pressed == index ? 0.22f : 0.12f);
        painter->setPen(Qt::NoPen);
        painter->setBrush(shade);
        painter->drawRoundedRect(QRectF(rect), 3, 3);
    }
    const QString text = index.data(Qt::DisplayRole).toString();
    const QFontMetrics fm(buttonFont());
    const int content = kIconSize + (text.isEmpty() ? 0 : kIconGap + fm.horizontalAdvance(text));
    // The content is centred but starts at least half the padding (5) from the left edge, so
    // content wider than the button begins there and its text is elided on the right.
    int x = rect.left() + std::max(kButtonPadding / 2, (rect.width() - content) / 2);
    const qreal dpr = view() ? view()->devicePixelRatioF() : 1.0;
    const QPixmap icon = IconWidget::render(IconWidgetType::icon, index.data(ItemRoles::ButtonIcon).toString(),
                                            kIconSize, color, dpr);
    painter->drawPixmap(x, rect.center().y() - kIconSize / 2 + 1, icon);
    x += kIconSize + kIconGap;
    painter->setFont(buttonFont());
    painter->setPen(color);
    painter->drawText(QRect(x, rect.top(), std::max(0, rect.right() - x), rect.height()),
                      Qt::AlignLeft | Qt::AlignVCenter, fm.elidedText(text, Qt::ElideRight, rect.right() - x));
    painter->restore();
}

QSize ItemCellDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int picture = index.data(ItemRoles::PictureSize).toInt();
    // Every row is tall enough for the largest of picture + 8, button + 8 and text line + 12,
    // whatever the cell's form; the width adds the spacing that the painters leave on the right.
    const int height = std::max({picture + 8, kButtonHeight + 8, QFontMetrics(textFont()).height() + 12});
    return {QStyledItemDelegate::sizeHint(option, index).width() + kCellSpacing, height};
}

void ItemCellDelegate::setHovered(const QModelIndex &index)
{
    if (m_hovered == index)
        return;
    const QModelIndex before = m_hovered;
    m_hovered = index;
    if (!view())
        return;
    // The pointing hand shows only over a button, since hover is set only from button hits.
    view()->viewport()->setCursor(index.isValid() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // Only the old and new cells repaint, not the whole viewport.
    if (before.isValid())
        view()->viewport()->update(view()->visualRect(before));
    if (index.isValid())
        view()->viewport()->update(view()->visualRect(index));
}

bool ItemCellDelegate::eventFilter(QObject *watched, QEvent *event)
{
    if (!view() || watched != view()->viewport())
        return QStyledItemDelegate::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseMove: {
        const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
        const QModelIndex index = view()->indexAt(at);
        // An invalid index gives an empty button rect, so moving over empty space or a plain cell
        // clears hover.
        setHovered(buttonRect(index).contains(at) ? index : QModelIndex());
        break;
    }
    case QEvent::Leave:
        setHovered({});
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease: {
        // A button takes its clicks before the view sees them: the row hears nothing of them.
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QPoint at = mouse->position().toPoint();
        const QModelIndex index = view()->indexAt(at);
        // Other mouse buttons and points outside a button pass to the view; a release anywhere
        // still clears the press, so releasing off the button cancels the click.
        if (mouse->button() != Qt::LeftButton || !buttonRect(index).contains(at)) {
            if (event->type() == QEvent::MouseButtonRelease)
                m_pressed = QPersistentModelIndex();
            break;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            // A click needs the press and the release on the same button.
            const bool clicked = m_pressed == index;
            m_pressed = QPersistentModelIndex();
            if (clicked)
                emit buttonClicked(index);
        } else if (event->type() == QEvent::MouseButtonPress) {
            // A double-click on a button records no press, yet it is consumed below, so it neither
            // clicks nor reaches the row.
            m_pressed = index;
        }
        view()->viewport()->update(view()->visualRect(index));
        // Returning true consumes the event.
        return true;
    }
    default:
        break;
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}
