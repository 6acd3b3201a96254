#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPalette>
#include <QString>

// Informational accents shared by both themes.
struct ExtBaseColorTheme {
    QColor info;
    QColor success;
    QColor warning;
    QColor error;
    // Field by field, t from 0 (this) to 1 (other).
    ExtBaseColorTheme lerp(const ExtBaseColorTheme &other, double t) const;
};

// Highlighted figures and marks.
struct ExtQelColorTheme {
    QColor highlight;
    ExtQelColorTheme lerp(const ExtQelColorTheme &other, double t) const;
};

struct ColorScheme {
    QColor primary;
    QColor onPrimary;
    QColor primaryContainer; // invalid when the scheme has none
    QColor secondary;
    QColor tertiary;
    QColor error;
    QColor surface;
    QColor onSurface;
    QColor surfaceContainerHighest; // invalid when the scheme has none
    QColor outline;
    QColor outlineVariant;
};

struct AppBarTheme {
    int elevation = 0;
    QColor background;
    QColor iconColor;
    int iconSize = 18;
    QColor titleColor;
    int titleSize = 16;
    int titleWeight = 500;
    bool darkStatusIcons = true;
};

struct ThemeData {
    QString name; // "light" or "dark"
    ColorScheme scheme;
    AppBarTheme appBar;
    ExtBaseColorTheme base;
    ExtQelColorTheme qel;
};

// The two themes and the one that is current. Applying a theme sets the Fusion style's palette
// and the application style sheet built from the scheme.
class AppTheme final : public QObject {
    Q_OBJECT
public:
    AppTheme();

    static ThemeData light();
    static ThemeData dark();

    static const ThemeData &current();
    static AppTheme &instance();
    void apply(const ThemeData &theme);

    static QPalette palette(const ThemeData &theme);
    static QString styleSheet(const ThemeData &theme);

    static QColor lerp(const QColor &a, const QColor &b, double t);

signals:
    void changed();

private:
    ThemeData m_current;
};

// Colours of the current theme, read each time they are asked for.
class AppColors {
public:
    static QColor primary();
    static QColor onPrimary();
    static QColor primaryContainer();
    static QColor secondary();
    static QColor background();
    static QColor onSurface();
    static QColor surfaceVariant();
    static QColor outline();
    static QColor outlineVariant();
    static QColor highlight();
    static QColor error();
    static const ExtBaseColorTheme &base();

    // The named accents some screens ask for, each one colour per theme.
    static QColor lightGreen(); // the light green of editor title bars
    static QColor lightBlue();  // the light blue of highlighted rows
    static QColor green();      // green buttons and marks
    static QColor red();        // delete buttons and refusals
};

class AppTextStyles {
public:
    static QFont bodyLarge();
    static QFont bodyMedium();
    // The font every text uses; Chinese must not fall back to Japanese glyph shapes.
    static QString family() { return QStringLiteral("Noto Sans CJK SC"); }
    static QFont font(int pixelSize, int weight = 400);
    // The weight a text is drawn at: a weight the family has no face for and that the nearest
    // lighter face draws as it is (a medium without a medium face) becomes that face's weight, so
    // such texts share that face's font engine. Every font of the console's texts goes through it.
    static int drawnWeight(int weight);
    // The Material icon font at a pixel size; an icon's name drawn in it is the icon.
    static QFont iconFont(int pixelSize);
};
