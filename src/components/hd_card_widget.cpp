/*
 * Builds a tappable summary card from an HDCardModel, with a top line of kind icon, name and
 * sharing-state icon, then the title, a thin rule, and author and time at the bottom. Everything
 * sits in one content widget handed to SurfaceButton, which also takes the title as its text and
 * the tap action. Both icons get the theme's outline colour when created, so a theme-change
 * connection retints them.
 */
#include "components/hd_card_widget.h"

#include "controls/icon_widget.h"
#include "controls/text_widget.h"
#include "ui/app_theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// A rule 0.5 high in the outline colour.
class ThinRule final : public QWidget {
public:
    // One pixel tall; paintEvent draws at y 0.5, the middle of that single pixel row.
    ThinRule() { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor c = AppColors::outline();
        // Half transparency lightens the rule against the card background.
        c.setAlphaF(0.5f);
        p.setPen(QPen(c, 0.5));
        p.drawLine(QPointF(0, 0.5), QPointF(width(), 0.5));
    }
};

// Returns the same pointer so a widget can be named inside the call that adds it to a layout.
TextWidget *named(TextWidget *text, const QString &name)
{
    text->setObjectName(name);
    return text;
}

} // namespace

// Only 1 and 2 have their own icons; every other value, including 0 or a negative, gives "lock".
QString HDCardWidget::shareIcon(qint64 share)
{
    if (share == 2)
        return QStringLiteral("cloud_done");
    if (share == 1)
        return QStringLiteral("lock_open");
    return QStringLiteral("lock");
}

HDCardWidget::HDCardWidget(const HDCardModel &card, ThemeColor background, Tap onTap, QWidget *parent)
    : SurfaceButton(parent)
{
    setObjectName(QStringLiteral("hd_card"));
    setBackground(background);
    setRadius(8);
    setPadding(12, 10);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    auto *top = new QHBoxLayout;
    top->setSpacing(3);
    const QColor outline = AppColors::outline();
    // The ":/" prefix loads the kind's SVG from the Qt resources.
    m_kindIcon = IconWidget::svg(QStringLiteral(":/") + card.cardSvg(), 24, outline);
    m_kindIcon->setObjectName(QStringLiteral("hd_card_kind_icon"));
    top->addWidget(m_kindIcon);
    top->addWidget(named(new TextWidget(card.cardName(), 15, 500), QStringLiteral("hd_card_name")));
    top->addStretch();
    m_stateIcon = IconWidget::icon(shareIcon(card.share), 18, outline);
    m_stateIcon->setObjectName(QStringLiteral("hd_card_state"));
    top->addWidget(m_stateIcon);
    column->addLayout(top);

    auto *title = named(new TextWidget(card.title, 15, 500), QStringLiteral("hd_card_title"));
    column->addWidget(title);
    column->addSpacing(10);
    column->addWidget(new ThinRule);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(named(new TextWidget(card.author, 12, 400), QStringLiteral("hd_card_author")));
    bottom->addStretch();
    bottom->addWidget(named(new TextWidget(card.cardTime(), 12, 400), QStringLiteral("hd_card_time")));
    column->addLayout(bottom);

    addContent(content, 1);
    setText(card.title);
    setOnTap(std::move(onTap));
    // With this as context the connection ends when the card is destroyed; the icons hold a fixed
    // colour, so they must be recoloured on each theme change.
    connect(&AppTheme::instance(), &AppTheme::changed, this, [this] {
        m_kindIcon->setColor(AppColors::outline());
        m_stateIcon->setColor(AppColors::outline());
    });
}
