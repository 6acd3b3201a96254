/*
 * Lays out a 56-pixel page title bar in one row: back arrow, title, leading widgets, stretch,
 * actions and a trailing spacer. restyle derives fonts and colours from the look and the current
 * AppTheme, and runs again on every AppTheme::changed. paintEvent chooses the background each time
 * it paints. Going back relies on the nearest StackNavigator ancestor: canGoBack decides,
 * showEvent shows the arrow and creates the Esc shortcut, and goBack starts leave, which asks
 * PageWidget::mayLeave before popping.
 */
#include "ui/app_bar_widget.h"

#include "i18n/fixed_texts.h"
#include "ui/app_theme.h"
#include "ui/focus_rule.h"
#include "ui/glyph_button.h"
#include "ui/page_widget.h"
#include "ui/router.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QShortcut>

namespace {

// Starts at the parent and walks up, so the nearest navigator wins; null when there is none.
StackNavigator *navigatorOf(const QWidget *w)
{
    for (QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (auto *nav = qobject_cast<StackNavigator *>(p))
            return nav;
    return nullptr;
}

} // namespace

AppBarWidget::AppBarWidget(const QString &title, Look look, QWidget *parent) : QWidget(parent), m_look(look)
{
    setObjectName(QStringLiteral("appBar"));
    FocusRule::markTitleBar(this);
    setFixedHeight(56);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 12, 4);
    row->setSpacing(8);

    m_back = new GlyphButton(QStringLiteral("arrow_back"), 22);
    m_back->setObjectName(QStringLiteral("appBarBack"));
    m_back->setToolTip(fixedText("返回"));
    // Hidden until showEvent decides whether going back is possible.
    m_back->hide();
    connect(m_back, &QAbstractButton::clicked, this, &AppBarWidget::goBack);
    row->addWidget(m_back);

    m_title = new QLabel(title);
    m_title->setObjectName(QStringLiteral("appBarTitle"));
    m_title->setTextFormat(Qt::PlainText);
    // A zero minimum width lets the title shrink when actions crowd the row, instead of the title
    // widening the bar.
    m_title->setMinimumWidth(0);
    row->addWidget(m_title);
    m_leading = new QHBoxLayout;
    m_leading->setSpacing(8);
    row->addLayout(m_leading);
    row->addStretch(1);
    m_actions = new QHBoxLayout;
    m_actions->setSpacing(4);
    row->addLayout(m_actions);
    m_trailing = new QWidget;
    // Zero width until setTrailingSpace gives it some.
    m_trailing->setFixedWidth(0);
    row->addWidget(m_trailing);

    restyle();
    connect(&AppTheme::instance(), &AppTheme::changed, this, &AppBarWidget::restyle);
}

void AppBarWidget::restyle()
{
    const AppBarTheme &bar = AppTheme::current().appBar;
    const bool theme = m_look == Look::theme;
    // The plain look uses fixed sizes (20 and weight 500, icons 22) whatever the theme says.
    const int titleSize = theme ? bar.titleSize : 20;
    const int titleWeight = theme ? bar.titleWeight : 500;
    m_title->setFont(AppTextStyles::font(titleSize, titleWeight));
    // Order of precedence: an explicit title colour, then the theme's app-bar colour, then
    // on-surface for plain.
    const QColor titleColor = m_titleColor.isValid() ? m_titleColor : theme ? bar.titleColor : AppColors::onSurface();
    QPalette pal = m_title->palette();
    pal.setColor(QPalette::WindowText, titleColor);
    m_title->setPalette(pal);
    m_back->setIconSize(theme ? bar.iconSize : 22);
    m_back->setColor(theme ? bar.iconColor : QColor());
    update();
}

void AppBarWidget::setTitle(const QString &title)
{
    m_title->setText(title);
}

QString AppBarWidget::title() const
{
    return m_title->text();
}

void AppBarWidget::setTitleColor(const QColor &color)
{
    m_titleColor = color;
    restyle();
}

void AppBarWidget::setBackground(const QColor &color)
{
    m_background = color;
    // A plain colour clears the themed function. The themed overload does not clear m_background,
    // but paintEvent asks the function first while it is set.
    m_themedBackground = nullptr;
    update();
}

void AppBarWidget::setBackground(QColor (*themed)())
{
    m_themedBackground = themed;
    update();
}

void AppBarWidget::addAction(QWidget *action)
{
    m_actions->addWidget(action);
}

void AppBarWidget::addLeading(QWidget *widget)
{
    m_leading->addWidget(widget);
}

void AppBarWidget::setTrailingSpace(int pixels)
{
    m_trailing->setFixedWidth(pixels);
}

void AppBarWidget::setAutomaticBack(bool on)
{
    m_automaticBack = on;
    // Turning it back on shows nothing right away; the next showEvent decides.
    if (!on)
        m_back->hide();
}

bool AppBarWidget::canGoBack() const
{
    if (!m_automaticBack)
        return false;
    const StackNavigator *nav = navigatorOf(this);
    // The bar must sit inside the navigator's current page and the stack must hold more than one
    // page. A root page at depth 1, or a bar on a page beneath the current one, gives false.
    return nav && nav->depth() > 1 && nav->currentPage() && nav->currentPage()->isAncestorOf(this);
}

void AppBarWidget::goBack()
{
    // leave() is not awaited, so goBack returns before the guard has answered.
    if (canGoBack())
        leave();
}

QCoro::Task<> AppBarWidget::leave()
{
    QPointer<StackNavigator> nav = navigatorOf(this);
    if (!nav)
        co_return;
    QPointer<QWidget> page = nav->currentPage();
    // mayLeave may suspend, for example for a dialog, so the navigator and page are re-checked
    // through their QPointers afterwards.
    const bool free = co_await PageWidget::mayLeave(page.data());
    // The page may have gone meanwhile (another road took it): only the page asked about is left.
    if (free && nav && page && nav->currentPage() == page && nav->depth() > 1)
        nav->pop(QVariant());
}

void AppBarWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    const bool back = canGoBack();
    m_back->setVisible(back);
    // The shortcut is made at most once, on the parent widget with WidgetWithChildrenShortcut
    // scope so Esc works anywhere inside it. It stays even when going back later becomes
    // impossible, which goBack checks again.
    if (back && !m_escape && parentWidget()) {
        m_escape = new QShortcut(QKeySequence(Qt::Key_Escape), parentWidget(), nullptr, nullptr,
                                 Qt::WidgetWithChildrenShortcut);
        connect(m_escape, &QShortcut::activated, this, &AppBarWidget::goBack);
    }
}

void AppBarWidget::paintEvent(QPaintEvent *)
{
    QColor background = m_themedBackground ? m_themedBackground() : m_background;
    // A plain bar without an explicit background paints nothing, so what lies behind shows
    // through.
    if (!background.isValid() && m_look == Look::theme)
        background = AppTheme::current().appBar.background;
    if (!background.isValid())
        return;
    QPainter p(this);
    p.fillRect(rect(), background);
}
