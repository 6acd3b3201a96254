#pragma once

#include <QColor>

// A colour of the current theme, or a fixed one. Controls keep these and resolve them each time
// they paint, so a theme switch repaints them in the new colours.
enum class ColorRole {
    none,
    primary,
    onPrimary,
    primaryContainer,
    onPrimaryContainer,
    secondary,
    surface,
    onSurface,
    surfaceVariant,
    outline,
    outlineVariant,
    error,
    success,
    warning,
    danger, // the red of delete icons
    highlight,
};

class ThemeColor {
public:
    ThemeColor() = default;
    ThemeColor(ColorRole role) : m_role(role) {}
    // The role's colour with its alpha multiplied by opacity.
    ThemeColor(ColorRole role, qreal opacity) : m_role(role), m_opacity(opacity) {}
    // An invalid colour leaves the control's default.
    ThemeColor(const QColor &color) : m_fixed(color) {}
    ThemeColor(Qt::GlobalColor color) : m_fixed(color) {}

    bool isSet() const { return m_fixed.isValid() || m_role != ColorRole::none; }
    // This colour when set, else the fallback.
    ThemeColor orElse(const ThemeColor &fallback) const { return isSet() ? *this : fallback; }
    // The colour now; invalid when unset.
    QColor resolve() const;
    // Resolved with the alpha multiplied by opacity.
    QColor resolve(qreal opacity) const;

    static QColor of(ColorRole role);

private:
    QColor m_fixed;
    ColorRole m_role = ColorRole::none;
    qreal m_opacity = 1.0;
};
