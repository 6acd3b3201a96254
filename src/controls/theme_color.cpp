/*
 * Maps colour roles to the current AppColors values at each call, so a theme change shows on the
 * next resolve. A fixed colour takes precedence over the role and ignores the stored opacity. A
 * role of none, or any value outside the switch, gives an invalid colour, which callers such as
 * TextField::paintEvent treat as nothing to draw.
 */
#include "controls/theme_color.h"

#include "ui/app_theme.h"

QColor ThemeColor::of(ColorRole role)
{
    switch (role) {
    case ColorRole::none:
        return {};
    case ColorRole::primary:
        return AppColors::primary();
    case ColorRole::onPrimary:
        return AppColors::onPrimary();
    case ColorRole::primaryContainer:
        return AppColors::primaryContainer();
    case ColorRole::onPrimaryContainer:
        // The schemes define no colour on the primary container: the one on primary stands in.
        return AppColors::onPrimary();
    case ColorRole::secondary:
        return AppColors::secondary();
    case ColorRole::surface:
        return AppColors::background();
    case ColorRole::onSurface:
        return AppColors::onSurface();
    case ColorRole::surfaceVariant:
        return AppColors::surfaceVariant();
    case ColorRole::outline:
        return AppColors::outline();
    case ColorRole::outlineVariant:
        return AppColors::outlineVariant();
    case ColorRole::error:
        return AppColors::error();
    case ColorRole::success:
        return AppColors::base().success;
    case ColorRole::warning:
        return AppColors::base().warning;
    case ColorRole::danger:
        return AppColors::base().error;
    case ColorRole::highlight:
        return AppColors::highlight();
    }
    return {};
}

QColor ThemeColor::resolve() const
{
    if (m_fixed.isValid())
        return m_fixed;
    QColor c = of(m_role);
    // Scales the role colour's alpha, so a half-opaque role keeps any alpha the theme colour
    // already had.
    if (c.isValid() && m_opacity < 1.0)
        c.setAlphaF(float(c.alphaF() * m_opacity));
    return c;
}

QColor ThemeColor::resolve(qreal opacity) const
{
    // The opacity given here multiplies onto the stored one: alpha 1, stored 0.5 and given 0.5
    // give 0.25. It also applies to fixed colours.
    QColor c = resolve();
    if (c.isValid())
        c.setAlphaF(float(c.alphaF() * opacity));
    return c;
}
