/*
 * Draws one counter tile: a title and count beside a coloured round badge with an icon, and below
 * them a change line of arrow, rate and period label. The widgets start empty. setInfo fills all
 * of them from a TileInfo, and it also sets or clears the tooltips, so a tile that moves between
 * measured and unmeasured rates shows no stale reason.
 */
#include "pages/dash/dash_tile_widget.h"

#include "controls/icon_widget.h"
#include "controls/text_widget.h"
#include "i18n/fixed_texts.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int kBadge = 50;

// A filled circle behind the tile's icon.
class Badge final : public QWidget {
public:
    // The fixed square size is what makes drawEllipse(rect()) draw a circle.
    Badge() { setFixedSize(kBadge, kBadge); }
    void setColor(const QColor &color)
    {
        m_color = color;
        // Repaints so the new colour shows at once.
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_color);
        p.drawEllipse(rect());
    }

private:
    QColor m_color;
};

} // namespace

DashTileWidget::DashTileWidget(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("dashTile"));
    setFixedWidth(kWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 12, 12);
    column->setSpacing(8);

    auto *top = new QHBoxLayout;
    top->setSpacing(8);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    m_title = new TextWidget(QString(), 16, 900);
    m_title->setObjectName(QStringLiteral("tileTitle"));
    m_count = new TextWidget(QString(), 20, 700);
    m_count->setObjectName(QStringLiteral("tileCount"));
    m_count->setSoftWrap(false);
    texts->addWidget(m_title);
    texts->addWidget(m_count);
    top->addLayout(texts, 1);
    auto *badge = new Badge;
    // Stored as a plain QWidget pointer; setInfo casts it back to Badge, which is valid because
    // this member is only ever set here.
    m_badge = badge;
    auto *badgeRow = new QHBoxLayout(badge);
    badgeRow->setContentsMargins(0, 0, 0, 0);
    // A placeholder icon; setInfo replaces its source with the tile's icon.
    m_icon = IconWidget::icon(QStringLiteral("filter_none"), 30, Qt::white);
    m_icon->setObjectName(QStringLiteral("tileIcon"));
    badgeRow->addWidget(m_icon, 0, Qt::AlignCenter);
    top->addWidget(badge, 0, Qt::AlignTop);
    column->addLayout(top);

    auto *change = new QHBoxLayout;
    change->setSpacing(4);
    m_arrow = new TextWidget(QString(), 14, 700);
    m_arrow->setObjectName(QStringLiteral("tileArrow"));
    m_rate = new TextWidget(QString(), 14, 500);
    m_rate->setObjectName(QStringLiteral("tileRate"));
    m_period = new TextWidget(fixedText("近一周"), 13, 400, ColorRole::outline);
    m_period->setObjectName(QStringLiteral("tilePeriod"));
    change->addWidget(m_arrow);
    change->addWidget(m_rate);
    change->addSpacing(6);
    change->addWidget(m_period);
    change->addStretch(1);
    column->addLayout(change);
}

void DashTileWidget::setInfo(const DashController::TileInfo &info)
{
    m_title->setText(info.title);
    m_count->setText(DashController::countText(info.count));
    m_count->setColor(info.color);
    static_cast<Badge *>(m_badge)->setColor(info.color);
    m_icon->setSource(info.icon);

    using RateState = DashController::RateState;
    // Every non-measured state clears the arrow and shows "--". The reason goes into the tooltips
    // of both the rate and the period label. The start state gets the generic no-data text.
    if (info.rateState != RateState::measured) {
        // No week to compare with: no figure rather than a made-up one.
        m_arrow->setText(QString());
        m_rate->setText(QStringLiteral("--"));
        m_rate->setColor(ColorRole::outline);
        const QString why = info.rateState == RateState::tooFewDays ? fixedText("不足7天的数据, 无法计算周变化")
                            : info.rateState == RateState::zeroBase ? fixedText("一周前为0, 无法计算变化")
                                                                    : fixedText("暂无数据");
        m_rate->setToolTip(why);
        m_period->setToolTip(why);
        return;
    }
    // Zero counts as a rise: a rate of 0 shows an up arrow in the success colour, with "0.00%".
    const ThemeColor color = info.rate >= 0 ? ColorRole::success : ColorRole::danger;
    m_arrow->setText(info.rate >= 0 ? QStringLiteral("↑") : QStringLiteral("↓"));
    m_arrow->setColor(color);
    m_rate->setText(DashController::rateText(info.rate));
    m_rate->setColor(color);
    // Clears any reason tooltips left over from an earlier unmeasured state.
    m_rate->setToolTip(QString());
    m_period->setToolTip(QString());
}
