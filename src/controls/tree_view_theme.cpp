/*
 * Equality for the tree's theme parts, with colours compared by their resolved values, so two
 * ThemeColor values that resolve to the same colour count as equal. A TreeTextStyle becomes a font
 * with optional absolute letter spacing.
 */
#include "controls/tree_view_theme.h"

#include "ui/app_theme.h"

bool ExpanderThemeData::operator==(const ExpanderThemeData &other) const
{
    return color.resolve() == other.color.resolve() && expanderType == other.expanderType && size == other.size;
}

QFont TreeTextStyle::font() const
{
    // The letter spacing is set in absolute pixels, and only when it is non-zero.
    QFont f = AppTextStyles::font(pixelSize, weight);
    if (letterSpacing != 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return f;
}

bool TreeColorScheme::operator==(const TreeColorScheme &other) const
{
    return primary.resolve() == other.primary.resolve() && onPrimary.resolve() == other.onPrimary.resolve();
}

bool TreeIconStyle::operator==(const TreeIconStyle &other) const
{
    return size == other.size && color.resolve() == other.color.resolve();
}

bool TreeViewTheme::operator==(const TreeViewTheme &other) const
{
    return scheme == other.scheme && iconGap == other.iconGap && iconStyle == other.iconStyle &&
           expander == other.expander && leafLabelStyle == other.leafLabelStyle &&
           labelPadding == other.labelPadding && childIndent == other.childIndent;
}
