/*
 * Paints each line of AweBarListModel as a rounded, bordered bar with the kind's icon and an
 * elided label, followed by optional up and down buttons and a delete button at the right end.
 * partRect is the one source of geometry: paint places the bar and buttons with it, and partAt
 * tests the same rectangles, so hit testing matches what is drawn. The hover row and part and the
 * focus row are set from outside and only read while painting, so the caller must repaint after
 * changing them.
 */
#include "components/awe_bar_delegate.h"

#include "components/awe_bar_widget.h"
#include "components/awe_bar_list_model.h"
#include "ui/app_theme.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// Space from the bar's left edge to the icon, and from the label's end to the bar's right edge.
constexpr int kPadding = 10;
constexpr int kIconSize = 22;
constexpr int kIconGap = 6;

// Draws icon as text in the icon font, centred in box.
void drawGlyph(QPainter *p, const QRect &box, const QString &icon, const QColor &color)
{
    p->setFont(AppTextStyles::iconFont(kIconSize));
    p->setPen(color);
    p->drawText(box, Qt::AlignCenter, icon);
}

} // namespace

AweBarDelegate::AweBarDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

void AweBarDelegate::setHover(int row, Part part)
{
    m_hoverRow = row;
    m_hoverPart = part;
}

// The buttons take the right end of the line, kButtonWidth each: three with arrows, one without.
// Example: a line from x 0 to 299 with arrows gives barRight = 299 - 108 = 191, so up covers
// 192..227, down 228..263 and remove 264..299.
QRect AweBarDelegate::partRect(const QRect &line, Part part) const
{
    const int buttons = m_showArrows ? 3 : 1;
    const int barRight = line.right() - buttons * kButtonWidth;
    switch (part) {
    case Part::bar:
        return QRect(QPoint(line.left(), line.top()), QPoint(barRight, line.bottom()));
    case Part::up:
    case Part::down: {
        // Without arrows, up and down get an empty rect, which holds no point, so partAt never
        // returns them.
        if (!m_showArrows)
            return {};
        const int left = barRight + 1 + (part == Part::down ? kButtonWidth : 0);
        return QRect(left, line.top(), kButtonWidth, line.height());
    }
    case Part::remove:
        return QRect(line.right() - kButtonWidth + 1, line.top(), kButtonWidth, line.height());
    case Part::none:
        break;
    }
    return {};
}

// The four rects do not overlap; a point in none of them, such as one outside the line, gives
// none.
AweBarDelegate::Part AweBarDelegate::partAt(const QRect &line, const QPoint &pos) const
{
    for (Part part : {Part::bar, Part::up, Part::down, Part::remove})
        if (partRect(line, part).contains(pos))
            return part;
    return Part::none;
}

// The height is always kHeight; the width follows the option rect, or 200 while it has none.
QSize AweBarDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return QSize(option.rect.width() > 0 ? option.rect.width() : 200, kHeight);
}

void AweBarDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRect line = option.rect;
    const QColor color = m_color.resolve();
    const bool selected = index.data(AweBarListModel::SelectedRole).toBool();
    const QColor hover = ThemeColor(ColorRole::onSurface, 0.08).resolve();
    const int row = index.row();

    // The bar: border 1.5 wide, light blue when selected.
    const QRectF bar = QRectF(partRect(line, Part::bar)).adjusted(0.75, 0.75, -0.75, -0.75);
    // The bar rect is inset by half the pen width so the whole 1.5 wide border falls inside it.
    QPainterPath shape;
    shape.addRoundedRect(bar, 4, 4);
    if (selected) {
        // The light blue of the selected bar; the dark theme's own container colour keeps the light
        // text readable there.
        const bool dark = AppTheme::current().name == QStringLiteral("dark");
        p->fillPath(shape, dark ? AppColors::primaryContainer() : AweBarWidget::selectedColor());
    }
    // The hover tint goes over the selection fill, and the border is drawn after both so it stays
    // on top.
    if (row == m_hoverRow && m_hoverPart == Part::bar)
        p->fillPath(shape, hover);
    p->setPen(QPen(color, 1.5));
    p->setBrush(Qt::NoBrush);
    p->drawPath(shape);
    // The focus ring is drawn only on the focus row while the view has focus, a little outside the
    // border.
    if (row == m_focusRow && (option.state & QStyle::State_HasFocus)) {
        p->setPen(QPen(AppColors::primary(), 2));
        p->drawRoundedRect(bar.adjusted(-0.25, -0.25, 0.25, 0.25), 5, 5);
    }

    const QVariant kind = index.data(AweBarListModel::KindRole);
    // An invalid KindRole (no kind) becomes nullopt, which kindIcon maps to its fallback icon.
    const QString icon = AweBarWidget::kindIcon(kind.isValid() ? std::optional<qint64>(kind.toLongLong()) : std::nullopt);
    const QRect iconBox(line.left() + kPadding, line.top() + (line.height() - kIconSize) / 2, kIconSize, kIconSize);
    drawGlyph(p, iconBox, icon, color);

    // The label starts after the icon gap and ends kPadding before the bar's right edge, and is
    // elided on the right to fit that width.
    const QRect textBox(iconBox.right() + 1 + kIconGap, line.top(), int(bar.right()) - iconBox.right() - kIconGap - kPadding,
                        line.height());
    const QFont font = AppTextStyles::font(15, 500);
    p->setFont(font);
    p->setPen(color);
    const QString text =
        QFontMetrics(font).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, textBox.width());
    p->drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter, text);

    // A button gets the hover tint only when it is the hovered part of this row, inset by 1 so
    // neighbouring tints don't touch.
    const auto button = [&](Part part, const QString &glyph, const QColor &tint) {
        const QRect box = partRect(line, part);
        if (row == m_hoverRow && m_hoverPart == part) {
            QPainterPath back;
            back.addRoundedRect(QRectF(box).adjusted(1, 1, -1, -1), 4, 4);
            p->fillPath(back, hover);
        }
        drawGlyph(p, box, glyph, tint);
    };
    if (m_showArrows) {
        button(Part::up, QStringLiteral("arrow_upward"), color);
        button(Part::down, QStringLiteral("arrow_downward"), color);
    }
    // The delete button is drawn on every line, in the danger colour; the arrows only when
    // enabled, as in partRect.
    button(Part::remove, QStringLiteral("delete_outline"), ThemeColor(ColorRole::danger).resolve());
    p->restore();
}
