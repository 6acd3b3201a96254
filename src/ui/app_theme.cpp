/*
 * Defines the light and dark ThemeData, and AppTheme holds the current one. apply pushes a theme
 * into the QApplication as the Fusion style, a palette and a style sheet, then emits changed.
 * AppColors and AppTextStyles are static readers of the current theme, so a widget gets theme
 * colours by reading them at paint or restyle time; anything it caches must be re-read on changed.
 * lerp blends colours channel by channel, and the Ext colour themes blend field by field with it.
 * drawnWeight adapts a requested font weight to the faces the family really has.
 */
#include "ui/app_theme.h"

#include "services/services.h"

#include <QApplication>
#include <QFontDatabase>
#include <QStyleFactory>

#include <cstdlib>

namespace {

// Opaque colours become #rrggbb; translucent ones become rgba() with the alpha as a 0 to 255
// integer.
QString css(const QColor &c)
{
    return c.alpha() == 255
               ? c.name(QColor::HexRgb)
               : QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

// The raised surface, or the plain one in a scheme without it.
QColor surfaceVariantOf(const ColorScheme &s)
{
    // An invalid QColor, the default, marks a scheme field as unset.
    return s.surfaceContainerHighest.isValid() ? s.surfaceContainerHighest : s.surface;
}

} // namespace

ExtBaseColorTheme ExtBaseColorTheme::lerp(const ExtBaseColorTheme &o, double t) const
{
    return {AppTheme::lerp(info, o.info, t), AppTheme::lerp(success, o.success, t),
            AppTheme::lerp(warning, o.warning, t), AppTheme::lerp(error, o.error, t)};
}

ExtQelColorTheme ExtQelColorTheme::lerp(const ExtQelColorTheme &o, double t) const
{
    return {AppTheme::lerp(highlight, o.highlight, t)};
}

QColor AppTheme::lerp(const QColor &a, const QColor &b, double t)
{
    // Adding 0.5 before truncating rounds to the nearest integer, since all channels are
    // non-negative. For example, 0 toward 255 at t 0.5 gives 128; t 0 returns a and t 1 returns b.
    const auto mix = [t](int x, int y) { return int(x + (y - x) * t + 0.5); };
    return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()), mix(a.alpha(), b.alpha()));
}

ThemeData AppTheme::light()
{
    ThemeData t;
    t.name = QStringLiteral("light");
    t.scheme.primary = QColor(0xFF2196F3u);
    t.scheme.onPrimary = QColor(0xFFFFFFFFu);
    t.scheme.primaryContainer = QColor(0xFFD7E2FFu);
    t.scheme.secondary = QColor(0xFF006B56u);
    t.scheme.tertiary = QColor(0xFF705574u);
    t.scheme.error = QColor(0xFFBA1A1Au);
    t.scheme.surface = QColor(0xFFFEFBFFu);
    t.scheme.onSurface = QColor(0xFF1B1B1Fu);
    t.scheme.surfaceContainerHighest = QColor(0xFFE1E2ECu);
    t.scheme.outline = QColor(0xFF74777Fu);
    t.scheme.outlineVariant = QColor(0xFFC4C6D0u);
    // Positional initialiser: the values must follow the field order of AppBarTheme.
    t.appBar = {0, QColor(0xFFFEFBFFu), QColor(0xFF2196F3u), 18, QColor(0xFF2196F3u), 16, 500, true};
    t.base = {QColor(0xFF2196F3u), QColor(0xFF4CAF50u), QColor(0xFFFFC107u), QColor(0xFFF44336u)};
    t.qel = {QColor(0xFFF77866u)};
    return t;
}

ThemeData AppTheme::dark()
{
    ThemeData t;
    t.name = QStringLiteral("dark");
    t.scheme.primary = QColor(0xFFACC7FFu);
    t.scheme.onPrimary = QColor(0xFF002F67u);
    t.scheme.primaryContainer = QColor(0xFF004492u);
    t.scheme.secondary = QColor(0xFF60DBB9u);
    t.scheme.tertiary = QColor(0xFFDBBCDEu);
    t.scheme.error = QColor(0xFFFFB4ABu);
    t.scheme.surface = QColor(0xFF1B1B1Fu);
    t.scheme.onSurface = QColor(0xFFC7C6CAu);
    t.scheme.surfaceContainerHighest = QColor(0xFF44474Eu);
    t.scheme.outline = QColor(0xFF8E9099u);
    t.scheme.outlineVariant = QColor(0xFF44474Eu);
    // The dark app bar only switches the status-bar icons; the rest follows the scheme.
    t.appBar = {0, t.scheme.surface, t.scheme.onSurface, 24, t.scheme.onSurface, 20, 400, false};
    t.base = {QColor(0xFF2196F3u), QColor(0xFF4CAF50u), QColor(0xFFFFC107u), QColor(0xFFF44336u)};
    t.qel = {QColor(0xFFFFB4A9u)};
    return t;
}

// Starts as light, but the constructor does not call apply, so the application is not styled until
// apply runs.
AppTheme::AppTheme() : m_current(light()) {}

const ThemeData &AppTheme::current()
{
    // The reference stays valid, but its contents change at the next apply.
    return instance().m_current;
}

AppTheme &AppTheme::instance()
{
    return Services::to("AppTheme").local<AppTheme>();
}

QPalette AppTheme::palette(const ThemeData &theme)
{
    const ColorScheme &s = theme.scheme;
    const QColor variant = surfaceVariantOf(s);
    QPalette p;
    p.setColor(QPalette::Window, s.surface);
    p.setColor(QPalette::WindowText, s.onSurface);
    p.setColor(QPalette::Base, s.surface);
    p.setColor(QPalette::AlternateBase, variant);
    p.setColor(QPalette::Text, s.onSurface);
    p.setColor(QPalette::PlaceholderText, s.outline);
    p.setColor(QPalette::Button, s.surface);
    p.setColor(QPalette::ButtonText, s.primary);
    p.setColor(QPalette::BrightText, s.error);
    p.setColor(QPalette::Highlight, s.primary);
    p.setColor(QPalette::HighlightedText, s.onPrimary);
    p.setColor(QPalette::Link, s.primary);
    // Tooltips use the inverted pair: on-surface background with surface text.
    p.setColor(QPalette::ToolTipBase, s.onSurface);
    p.setColor(QPalette::ToolTipText, s.surface);
    p.setColor(QPalette::Light, variant.lighter(110));
    p.setColor(QPalette::Midlight, variant);
    p.setColor(QPalette::Mid, s.outlineVariant);
    p.setColor(QPalette::Dark, s.outline);
    p.setColor(QPalette::Shadow, QColor(0, 0, 0, 90));
    // Disabled text sits 62 percent of the way from on-surface toward surface; for example, a
    // channel going from 0 toward 255 becomes 158.
    const QColor disabled = lerp(s.onSurface, s.surface, 0.62);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabled);
    return p;
}

QString AppTheme::styleSheet(const ThemeData &theme)
{
    const ColorScheme &s = theme.scheme;
    const QColor variant = surfaceVariantOf(s);
    // Each %name% placeholder below is replaced with a colour by the calls that follow.
    QString sheet = QStringLiteral(R"(
QToolTip { color: %surface%; background: %onSurface%; border: none; padding: 4px 8px; border-radius: 4px; }
QLineEdit, QTextEdit, QPlainTextEdit, QSpinBox, QDateTimeEdit, QComboBox {
    background: %surface%; color: %onSurface%; border: 1px solid %outlineVariant%; border-radius: 4px;
    padding: 4px 6px; selection-background-color: %primary%; selection-color: %onPrimary%; }
QLineEdit:focus, QTextEdit:focus, QPlainTextEdit:focus, QSpinBox:focus, QComboBox:focus { border: 2px solid %primary%; }
QLineEdit:disabled, QTextEdit:disabled { color: %outline%; }
QPushButton { background: %primary%; color: %onPrimary%; border: none; border-radius: 4px; padding: 6px 14px; }
QPushButton:hover { background: %primaryHover%; }
QPushButton:disabled { background: %variant%; color: %outline%; }
QPushButton[flat="true"] { background: transparent; color: %primary%; }
QPushButton[flat="true"]:hover { background: %primaryFaint%; }
QScrollBar:vertical { width: 10px; background: transparent; }
QScrollBar::handle:vertical { background: %outlineVariant%; border-radius: 4px; min-height: 24px; }
QScrollBar:horizontal { height: 10px; background: transparent; }
QScrollBar::handle:horizontal { background: %outlineVariant%; border-radius: 4px; min-width: 24px; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }
QTabBar::tab { padding: 8px 16px; color: %onSurface%; background: transparent; border: none; }
QTabBar::tab:selected { color: %primary%; border-bottom: 2px solid %primary%; }
QMenu { background: %surface%; color: %onSurface%; border: 1px solid %outlineVariant%; }
QMenu::item:selected { background: %primaryFaint%; }
)");
    // Hover is the primary colour moved 12 percent toward on-surface; faint is primary at alpha 28
    // of 255.
    QColor hover = lerp(s.primary, s.onSurface, 0.12);
    QColor faint = s.primary;
    faint.setAlpha(28);
    sheet.replace(QStringLiteral("%surface%"), css(s.surface));
    sheet.replace(QStringLiteral("%onSurface%"), css(s.onSurface));
    sheet.replace(QStringLiteral("%outlineVariant%"), css(s.outlineVariant));
    sheet.replace(QStringLiteral("%outline%"), css(s.outline));
    sheet.replace(QStringLiteral("%primaryHover%"), css(hover));
    sheet.replace(QStringLiteral("%primaryFaint%"), css(faint));
    sheet.replace(QStringLiteral("%primary%"), css(s.primary));
    sheet.replace(QStringLiteral("%onPrimary%"), css(s.onPrimary));
    sheet.replace(QStringLiteral("%variant%"), css(variant));
    return sheet;
}

void AppTheme::apply(const ThemeData &theme)
{
    m_current = theme;
    // Without a QApplication, as in runs with only a QCoreApplication, the theme is still stored
    // and changed still emitted.
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance())) {
        // A new Fusion style is created on every apply; QApplication takes ownership of the style
        // it is given.
        app->setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        app->setPalette(palette(theme));
        app->setStyleSheet(styleSheet(theme));
    }
    emit changed();
}

QColor AppColors::primary()
{
    return AppTheme::current().scheme.primary;
}
QColor AppColors::onPrimary()
{
    return AppTheme::current().scheme.onPrimary;
}
QColor AppColors::primaryContainer()
{
    const auto &s = AppTheme::current().scheme;
    // Falls back to primary when the scheme leaves the container colour unset.
    return s.primaryContainer.isValid() ? s.primaryContainer : s.primary;
}
QColor AppColors::secondary()
{
    return AppTheme::current().scheme.secondary;
}
QColor AppColors::background()
{
    return AppTheme::current().scheme.surface;
}
QColor AppColors::onSurface()
{
    return AppTheme::current().scheme.onSurface;
}
QColor AppColors::surfaceVariant()
{
    return surfaceVariantOf(AppTheme::current().scheme);
}
QColor AppColors::outline()
{
    return AppTheme::current().scheme.outline;
}
QColor AppColors::outlineVariant()
{
    return AppTheme::current().scheme.outlineVariant;
}
QColor AppColors::highlight()
{
    return AppTheme::current().qel.highlight;
}
QColor AppColors::error()
{
    return AppTheme::current().scheme.error;
}
const ExtBaseColorTheme &AppColors::base()
{
    return AppTheme::current().base;
}

namespace {

// The weights the family has faces for; the fonts do not change while the console runs.
const QList<int> &familyWeights()
{
    // Computed once on first use; the lambda runs under the thread-safe initialisation of a static
    // local.
    static const QList<int> weights = [] {
        QList<int> found;
        for (const QString &style : QFontDatabase::styles(AppTextStyles::family()))
            found.append(QFontDatabase::weight(AppTextStyles::family(), style));
        return found;
    }();
    return weights;
}

} // namespace

// Worked example: faces {300, 400, 700} and weight 500 give distances 200, 100 and 200, so 400 is
// nearest, lighter and untied, and 400 is returned. Faces {400, 700} with 550 tie at 150 each, and
// with 600 the nearest is 700, which is heavier; both return the weight unchanged.
int AppTextStyles::drawnWeight(int weight)
{
    // Only bold and heavier are drawn emboldened when the family lacks them; a weight in between
    // without a face of its own is drawn with the nearest face as it is. Only a lighter face that
    // is nearer than every other is asked for directly: on a tie the font matcher chooses.
    if (weight <= QFont::Normal || weight >= QFont::Bold)
        return weight;
    const QList<int> &faces = familyWeights();
    if (faces.isEmpty() || faces.contains(weight))
        return weight;
    int nearest = faces.front();
    bool tie = false;
    for (int face : faces.mid(1)) {
        const int d = std::abs(face - weight);
        if (d < std::abs(nearest - weight)) {
            nearest = face;
            tie = false;
        } else if (d == std::abs(nearest - weight) && face != nearest) {
            tie = true;
        }
    }
    return nearest < weight && !tie ? nearest : weight;
}

QFont AppTextStyles::font(int pixelSize, int weight)
{
    QFont f(family());
    f.setPixelSize(pixelSize);
    // The chosen weight is cast to QFont::Weight, so values between the named weights also pass
    // through.
    f.setWeight(QFont::Weight(drawnWeight(weight)));
    return f;
}

QFont AppTextStyles::bodyLarge()
{
    return font(16, 400);
}

QFont AppTextStyles::bodyMedium()
{
    return font(14, 400);
}

QFont AppTextStyles::iconFont(int pixelSize)
{
    QFont f(QStringLiteral("Material Icons"));
    f.setPixelSize(pixelSize);
    // With no font merging, a glyph missing from the icon font is not drawn from some other font.
    f.setStyleStrategy(QFont::NoFontMerging);
    return f;
}

namespace {
bool isDark()
{
    // Only a theme named exactly "dark" counts as dark; any other name gets the light variants
    // below.
    return AppTheme::current().name == QLatin1String("dark");
}
} // namespace

QColor AppColors::lightGreen()
{
    // These colours are chosen by the theme's name alone, not read from its scheme.
    return isDark() ? QColor(0xFF1F2E22u) : QColor(0xFFE8F5E9u);
}

QColor AppColors::lightBlue()
{
    return isDark() ? QColor(0xFF1C2A3Au) : QColor(0xFFE3F2FDu);
}

QColor AppColors::green()
{
    return isDark() ? QColor(0xFF81C784u) : QColor(0xFF4CAF50u);
}

QColor AppColors::red()
{
    return isDark() ? QColor(0xFFEF9A9Au) : QColor(0xFFF44336u);
}
