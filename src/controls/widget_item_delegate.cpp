/*
 * Draws each model item by building its widget through the factory, rendering it offscreen into a
 * pixmap, and painting that pixmap centred in the row, with a shade on hover or focus. Pictures
 * are kept per persistent index, and picture() is the one path that fills that store. Both paint()
 * and sizeHint() go through it, so measuring a row also renders and keeps it. The store is emptied
 * by watch() when the model's items change, and by the theme's changed signal.
 */
#include "controls/widget_item_delegate.h"

#include "ui/app_theme.h"

#include <QAbstractItemView>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>

#include <memory>

WidgetItemDelegate::WidgetItemDelegate(QAbstractItemView *view, Factory factory, int itemWidth, int spacing)
    : QStyledItemDelegate(view), m_view(view), m_factory(std::move(factory)), m_itemWidth(itemWidth),
      m_spacing(spacing)
{
    // A theme change alters the colours the widgets render with, so kept pictures are dropped and
    // the viewport is repainted to rebuild them.
    connect(&AppTheme::instance(), &AppTheme::changed, this, [this] {
        forget();
        if (m_view)
            m_view->viewport()->update();
    });
}

void WidgetItemDelegate::forget()
{
    m_pictures.clear();
}

void WidgetItemDelegate::watch(const QAbstractItemModel *model) const
{
    // Same model: its connections are already in place.
    if (m_model == model)
        return;
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    // Pictures of the old model's indexes are dropped on any switch, including a switch to no
    // model.
    m_pictures.clear();
    m_model = model;
    if (!model)
        return;
    // watch() is const because it runs from picture(); the forget slot needs a non-const delegate,
    // taken here through const_cast.
    auto *self = const_cast<WidgetItemDelegate *>(this);
    const auto forget = [self] { self->forget(); };
    connect(model, &QAbstractItemModel::modelReset, this, forget);
    connect(model, &QAbstractItemModel::layoutChanged, this, forget);
    connect(model, &QAbstractItemModel::rowsRemoved, this, forget);
    connect(model, &QAbstractItemModel::rowsMoved, this, forget);
    connect(model, &QAbstractItemModel::dataChanged, this, forget);
}

QRect WidgetItemDelegate::itemRect(const QRect &row) const
{
    // Example: a row 500 wide with itemWidth 300 gives a left offset of 100. A row narrower than
    // itemWidth uses the row width. The height loses spacing top and bottom, and never drops below
    // 0.
    const int width = std::min(m_itemWidth, row.width());
    return QRect(row.left() + (row.width() - width) / 2, row.top() + m_spacing, width,
                 std::max(0, row.height() - 2 * m_spacing));
}

QPixmap WidgetItemDelegate::picture(const QModelIndex &index) const
{
    watch(index.model());
    const qreal dpr = m_view ? m_view->devicePixelRatioF() : 1.0;
    const auto kept = m_pictures.constFind(QPersistentModelIndex(index));
    // A kept picture is reused only at the view's current pixel ratio, so moving to a screen with
    // another ratio renders it again.
    if (kept != m_pictures.constEnd() && kept->devicePixelRatio() == dpr)
        return *kept;
    // The delegate owns the factory's widget and deletes it once rendered. A null widget gives an
    // empty pixmap, which is not kept, draws nothing and sizes the row to 2 * spacing.
    std::unique_ptr<QWidget> widget(m_factory(index));
    if (!widget)
        return {};
    // Lets show() polish and lay out the widget without a window appearing.
    widget->setAttribute(Qt::WA_DontShowOnScreen);
    const int height = widget->hasHeightForWidth() ? widget->heightForWidth(m_itemWidth) : widget->sizeHint().height();
    // At least 1 pixel high, so the pixmap is never empty.
    widget->resize(m_itemWidth, std::max(1, height));
    widget->show();
    if (QLayout *layout = widget->layout())
        layout->activate();
    // Example: a 300x120 widget at ratio 2 gives a 600x240 pixmap whose deviceIndependentSize is
    // 300x120.
    QPixmap pixmap(widget->size() * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    // Without DrawWindowBackground, the transparent fill stays wherever the widget paints nothing.
    widget->render(&pixmap, QPoint(), QRegion(), QWidget::DrawChildren);
    m_pictures.insert(QPersistentModelIndex(index), pixmap);
    return pixmap;
}

void WidgetItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QRect box = itemRect(option.rect);
    const QPixmap pixmap = picture(index);
    painter->save();
    painter->drawPixmap(box.topLeft(), pixmap);
    if (option.state & (QStyle::State_MouseOver | QStyle::State_HasFocus)) {
        QColor shade = AppColors::onSurface();
        shade.setAlphaF(option.state & QStyle::State_MouseOver ? 0.06f : 0.04f);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(box.topLeft(), pixmap.deviceIndependentSize()), 8, 8);
        painter->setRenderHint(QPainter::Antialiasing);
        painter->fillPath(shape, shade);
    }
    painter->restore();
}

QSize WidgetItemDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const QSizeF size = picture(index).deviceIndependentSize();
    // Example: a picture 120.0 high with spacing 5 gives a row 130 high.
    return QSize(m_itemWidth, int(std::ceil(size.height())) + 2 * m_spacing);
}
