/*
 * Factories for the flat button kinds. Each one creates a ButtonWidget of its kind, sets colours,
 * radius and padding through SurfaceButton, adds content to the row and hands over the tap
 * handler. Content runs left to right in the order it is added, with 5 pixels between items.
 * addLabel keeps a pointer to the label so setLabelText can change it later, and only the icon
 * kind leaves that pointer null.
 */
#include "controls/button_widget.h"

#include "controls/text_widget.h"
#include "controls/themed_icon.h"

namespace {

// Spacing between the icon and the label in every kind.
constexpr int kGap = 5;

} // namespace

ButtonWidget::ButtonWidget(ButtonWidgetType kind, QWidget *parent) : SurfaceButton(parent), m_kind(kind)
{
    row()->setSpacing(kGap);
}

TextWidget *ButtonWidget::addLabel(const QString &text, int size, int weight, ThemeColor color)
{
    // Each factory calls this at most once. The label never wraps and elides when the button is
    // too narrow, which matters for the fixed-size kinds.
    m_label = new TextWidget(text, size, weight, color);
    m_label->setSoftWrap(false);
    m_label->setOverflow(TextOverflow::ellipsis);
    m_label->setAlignment(Qt::AlignCenter);
    addContent(m_label);
    setText(text); // the button's own text, for tests and accessibility
    return m_label;
}

void ButtonWidget::setLabelText(const QString &text)
{
    // Null for the icon kind, where only the button's own text changes.
    if (m_label)
        m_label->setText(text);
    setText(text);
}

ButtonWidget *ButtonWidget::primary(const QString &text, int width, int height, Tap onTap, ThemeColor color,
                                    QWidget *parent)
{
    auto *b = new ButtonWidget(ButtonWidgetType::primary, parent);
    b->setBackground(color.orElse(ColorRole::primary));
    b->setRadius(6);
    // Pressing darkens the chosen background with translucent black, and hovering lightens it with
    // translucent white, whatever the colour is.
    b->setPressedColor(QColor(0, 0, 0, 40));
    b->setHoverColor(QColor(255, 255, 255, 28));
    // No vertical padding: the height comes only from the fixed size.
    b->setPadding(8, 0);
    b->addLabel(text, 14, 500, ColorRole::onPrimary);
    b->setFixedSize(width, height);
    b->setOnTap(std::move(onTap));
    return b;
}

ButtonWidget *ButtonWidget::textFilled(const QString &text, ThemeColor background, ThemeColor textColor, int radius,
                                       Tap onTap, QWidget *parent)
{
    auto *b = new ButtonWidget(ButtonWidgetType::textFilled, parent);
    b->setBackground(background);
    b->setRadius(radius);
    b->setPadding(16, 8);
    b->addLabel(text, 14, 500, textColor);
    b->setOnTap(std::move(onTap));
    return b;
}

ButtonWidget *ButtonWidget::textRoundFilled(const QString &text, ThemeColor background, Tap onTap, QWidget *parent)
{
    auto *b = new ButtonWidget(ButtonWidgetType::textRoundFilled, parent);
    b->setBackground(background);
    b->setRadius(5);
    b->setPadding(4, 0);
    b->addLabel(text, 14, 500, ColorRole::onPrimaryContainer);
    b->setFixedSize(60, 36);
    b->setOnTap(std::move(onTap));
    return b;
}

ButtonWidget *ButtonWidget::iconText(const QString &icon, const QString &text, Tap onTap, QWidget *parent)
{
    auto *b = new ButtonWidget(ButtonWidgetType::iconText, parent);
    b->setRadius(4);
    b->setPadding(8, 6);
    b->addContent(themedIcon(icon, 20, ColorRole::success));
    b->addLabel(text, 15, 400, ColorRole::success);
    b->setOnTap(std::move(onTap));
    return b;
}

ButtonWidget *ButtonWidget::iconTextOutlined(const QString &icon, const QString &text, Tap onTap, int width,
                                             ThemeColor textColor, int weight, QWidget *parent)
{
    auto *b = new ButtonWidget(ButtonWidgetType::iconTextOutlined, parent);
    const ThemeColor color = textColor.orElse(ColorRole::onPrimaryContainer);
    b->setRadius(4);
    // A transparent border of width 1 gives the outlined kind its border geometry without showing
    // a line.
    b->setBorder(Qt::transparent, 1);
    b->setPadding(8, 0);
    // The stretches on both sides centre the icon and the label inside the fixed width.
    b->row()->addStretch();
    b->addContent(themedIcon(icon, 20, color));
    b->addLabel(text, 14, weight, color);
    b->row()->addStretch();
    b->setFixedSize(width, 40);
    b->setOnTap(std::move(onTap));
    return b;
}

ButtonWidget *ButtonWidget::textIcon(const QString &text, QWidget *icon, Tap onTap, ThemeColor textColor,
                                     QWidget *parent)
{
    auto *b = new ButtonWidget(ButtonWidgetType::textIcon, parent);
    b->setRadius(4);
    b->setPadding(4, 0);
    b->addLabel(text, 14, 500, textColor.orElse(ColorRole::primary));
    // The icon goes after the label, the reverse of the order in iconText.
    b->addContent(icon);
    b->setFixedSize(60, 32);
    b->setOnTap(std::move(onTap));
    return b;
}

ButtonWidget *ButtonWidget::icon(QWidget *icon, Tap onTap, ThemeColor background, QWidget *parent)
{
    auto *b = new ButtonWidget(ButtonWidgetType::icon, parent);
    b->setBackground(background);
    // Half the icon's larger side plus the 4-pixel padding rounds the surface around the icon. For
    // a 22-pixel icon the radius is 22 / 2 + 4 = 15.
    b->setRadius(qMax(icon->sizeHint().width(), icon->sizeHint().height()) / 2 + 4);
    b->setPadding(4, 4);
    b->addContent(icon, 0, Qt::AlignCenter);
    b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    b->setOnTap(std::move(onTap));
    return b;
}
