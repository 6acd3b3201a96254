/*
 * Builds one bar line out of widgets: a bordered button with the kind's icon and a one-line elided
 * label, optional up and down icon buttons, then a delete button, side by side with no spacing.
 * The callbacks in Options are moved into these buttons, so each tap goes straight to the owner.
 * kindIcon and selectedColor are static, and AweBarDelegate calls both so its painted bars match
 * these widgets.
 */
#include "components/awe_bar_widget.h"

#include "components/awe_parts.h"
#include "controls/text_widget.h"
#include "controls/themed_icon.h"
#include "models/awe_model.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace {

// The bar's button: its border is 1.5 wide, finer than whole pixels allow on SurfaceButton.
class BarButton final : public SurfaceButton {
public:
    BarButton(ThemeColor border, QWidget *parent = nullptr) : SurfaceButton(parent), m_border(border) {}

protected:
    // The base paints the button first and the border goes on top, inset by half the pen width so
    // all of it lies inside the widget.
    void paintEvent(QPaintEvent *event) override
    {
        SurfaceButton::paintEvent(event);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(m_border.resolve(), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), radius(), radius());
    }

private:
    ThemeColor m_border;
};

} // namespace

// A missing kind is looked up as -1; any value not matched below gets flip_to_back.
QString AweBarWidget::kindIcon(std::optional<qint64> kind)
{
    switch (kind.value_or(-1)) {
    case kAweChoice:
        return QStringLiteral("adjust");
    case kAweIndicator:
        return QStringLiteral("calculate");
    case kAweText:
        return QStringLiteral("note");
    case kAwePicture:
        return QStringLiteral("image");
    case kTopicMain:
        return QStringLiteral("pages");
    default:
        return QStringLiteral("flip_to_back");
    }
}

QColor AweBarWidget::selectedColor()
{
    return QColor(0xFFB3E5FC); // light blue
}

// m_selected records the option; the background below is chosen from it once, here.
AweBarWidget::AweBarWidget(Options options, QWidget *parent) : QWidget(parent), m_selected(options.selected)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    m_bar = new BarButton(options.color);
    m_bar->setObjectName(QStringLiteral("awe_bar"));
    m_bar->setRadius(4);
    m_bar->setPadding(10, 0);
    m_bar->row()->setSpacing(6);
    m_bar->setBackground(options.selected ? ThemeColor(selectedColor()) : ThemeColor(Qt::transparent));
    m_bar->addContent(themedIcon(kindIcon(options.kind), 22, options.color), 0, Qt::AlignVCenter);
    auto *label = new TextWidget(options.label, 15, 500, options.color);
    label->setObjectName(QStringLiteral("awe_bar_label"));
    label->setSoftWrap(false);
    label->setMaxLines(1);
    label->setOverflow(TextOverflow::ellipsis);
    m_bar->addContent(label, 1, Qt::AlignVCenter);
    // The button gets the label as its text as well as through the visible TextWidget.
    m_bar->setText(options.label);
    // 36 high, the same as AweBarDelegate::kHeight.
    m_bar->setFixedHeight(36);
    m_bar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_bar->setOnTap(std::move(options.onTap));
    row->addWidget(m_bar, 1);

    // The arrow buttons exist only with showArrows; otherwise onUp and onDown are dropped.
    if (options.showArrows) {
        auto *up =
            awe_parts::iconButton(QStringLiteral("arrow_upward"), 22, 36, options.color, std::move(options.onUp));
        up->setObjectName(QStringLiteral("awe_bar_up"));
        auto *down =
            awe_parts::iconButton(QStringLiteral("arrow_downward"), 22, 36, options.color, std::move(options.onDown));
        down->setObjectName(QStringLiteral("awe_bar_down"));
        row->addWidget(up);
        row->addWidget(down);
    }
    auto *remove =
        awe_parts::iconButton(QStringLiteral("delete_outline"), 22, 36, ColorRole::danger, std::move(options.onDelete));
    remove->setObjectName(QStringLiteral("awe_bar_delete"));
    row->addWidget(remove);
}
