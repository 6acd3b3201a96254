/*
 * Builds the flat icon-and-label action button, centring both between two stretches and sizing
 * itself from the options.
 */
#include "controls/button_flat_widget.h"

#include "controls/text_widget.h"
#include "controls/themed_icon.h"

ButtonFlatWidget::ButtonFlatWidget(const QString &label, const QString &icon, Tap onTap, Options options,
                                   QWidget *parent)
    : SurfaceButton(parent), m_options(options)
{
    // An unset colour falls back to the primary colour. The border falls back separately to the
    // outline colour, so an outlined button with no colour has a primary label inside an
    // outline-coloured frame.
    const ThemeColor color = options.color.orElse(ColorRole::primary);
    setRadius(3);
    setPadding(10, 10);
    row()->setSpacing(6);
    if (options.outlined)
        setBorder(options.color.orElse(ColorRole::outline), 2);

    m_icon = themedIcon(icon, options.iconSize, color);
    m_label = new TextWidget(label, 15, 500, color);
    m_label->setSoftWrap(false);
    m_label->setOverflow(TextOverflow::ellipsis);
    row()->addStretch();
    addContent(m_icon, 0, Qt::AlignVCenter);
    addContent(m_label, 0, Qt::AlignVCenter);
    row()->addStretch();
    setText(label);

    if (options.width > 0)
        setFixedWidth(options.width);
    if (options.height > 0)
        setFixedHeight(options.height);
    // A fixed width makes the horizontal policy fixed; otherwise it follows the size hint. The
    // height policy is fixed either way.
    setSizePolicy(options.width > 0 ? QSizePolicy::Fixed : QSizePolicy::Preferred, QSizePolicy::Fixed);
    setOnTap(std::move(onTap));
}

QColor ButtonFlatWidget::effectiveColor() const
{
    // Repeats the constructor's fallback, so it matches the colour of the icon and the label.
    return m_options.color.orElse(ColorRole::primary).resolve();
}
