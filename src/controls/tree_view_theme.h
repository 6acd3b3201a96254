#pragma once

#include "controls/theme_color.h"

#include <QFont>

#include <optional>

// What stands in front of a parent's row.
enum class ExpanderType {
    none,         // nothing at all, and no blank in its place
    dropTriangle, // a drop-down triangle
    downArrow,    // a downward arrow (size - 8 when size is above 20)
    expandMore,   // a downward chevron
    plusMinus,    // plus while collapsed, minus while expanded; never turned
};

// The background of the expander box.
enum class ExpanderModifier {
    none,           // transparent, no border; the icon in the expander colour
    filledCircle,   // a circle of the colour; the icon black or white, whichever reads on it
    outlinedCircle, // a circle outlined 0.75 wide in the colour
    filledSquare,   // a square of the colour; the icon black or white, whichever reads on it
    outlinedSquare, // a square outlined 0.75 wide in the colour
};

struct ExpanderThemeData {
    ExpanderType expanderType = ExpanderType::plusMinus;
    int size = 20; // the icon; the box is size + 2 square
    ThemeColor color = ThemeColor(ColorRole::onSurface, 0.54);
    ExpanderModifier shape = ExpanderModifier::none;

    // Colour, type and size.
    bool operator==(const ExpanderThemeData &other) const;
};

// A text style as the tree uses it: pixel size, weight and letter spacing.
struct TreeTextStyle {
    int pixelSize = 14;
    int weight = 400;
    qreal letterSpacing = 0;

    QFont font() const;
    bool operator==(const TreeTextStyle &other) const = default;
};

struct TreeColorScheme {
    ThemeColor primary = ColorRole::primary;     // fills the selected row
    ThemeColor onPrimary = ColorRole::onPrimary; // the selected row's label and icon

    bool operator==(const TreeColorScheme &other) const;
};

struct TreeIconStyle {
    int size = 22;
    ThemeColor color = ThemeColor(ColorRole::onSurface, 0.54);

    bool operator==(const TreeIconStyle &other) const;
};

// How a tree view looks; the screen that builds the tree fixes every field.
struct TreeViewTheme {
    TreeColorScheme scheme;
    std::optional<int> labelPadding; // above and below each label; 10 when absent
    std::optional<int> childIndent;  // left margin of a child column; the icon size when absent
    int iconGap = 2;                 // added to the icon size to give the icon box's width
    TreeIconStyle iconStyle;
    ExpanderThemeData expander;
    TreeTextStyle leafLabelStyle;
    TreeTextStyle parentStyle = {.weight = 700};
    int expandDuration = 130; // milliseconds of the expand and collapse animation

    int labelPaddingOrDefault() const { return labelPadding.value_or(10); }
    int childIndentOrDefault() const { return childIndent.value_or(iconStyle.size); }

    // Scheme, icon gap, icon style, expander, leaf label style, label padding and child indent.
    bool operator==(const TreeViewTheme &other) const;
};
