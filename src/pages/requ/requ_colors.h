#pragma once

#include "ui/app_theme.h"

// The colours the application detail names, one per theme.
namespace requ_colors {

inline bool dark()
{
    return AppTheme::current().name == QLatin1String("dark");
}

// The application column.
inline QColor lightAmber()
{
    return dark() ? QColor(0xFF2D2818u) : QColor(0xFFFFF8E1u);
}

// The health cards in their column.
inline QColor lightYellow()
{
    return dark() ? QColor(0xFF36341Eu) : QColor(0xFFFFF9C4u);
}

} // namespace requ_colors
