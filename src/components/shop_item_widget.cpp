/*
 * Paints a merchant card, either as a widget that loads its own picture or through Card for views
 * that draw many cards. The widget hands its name, its loaded picture and its hover state to its
 * own Card on each paint. PictureBox's load hooks (reload, pictureLoaded, pictureFailed) set or
 * clear that picture and repaint. Card keeps the shadow image between paints and rebuilds it only
 * when the card's size or shadow colour changes. Card rectangles leave out the shadow room, so the
 * offset shadow still lands inside the tile.
 */
#include "components/shop_item_widget.h"

#include "controls/avatar_widget.h"
#include "controls/ex_widget.h"
#include "controls/image_widget.h"
#include "controls/theme_color.h"
#include "models/logo_info.h"
#include "ui/app_theme.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kRadius = 5;
constexpr int kShadowBlur = 8;
// The shadow sits 3 px below the card and not sideways, which is why the shadow room is larger at
// the bottom.
constexpr QPoint kShadowOffset(0, 3);
constexpr int kNameHeight = 30;
constexpr int kNameSize = 15;

} // namespace

// Colours are resolved at paint time, so a theme change only needs a repaint.
ShopItemWidget::ShopItemWidget(ShopItem item, QWidget *parent) : PictureBox(parent), m_item(std::move(item))
{
    setObjectName(QStringLiteral("shopItem"));
    setCursor(Qt::PointingHandCursor);
    setToolTip(m_item.alias);
    connect(this, &PictureBox::clicked, this, &ShopItemWidget::tapped);
    connect(&AppTheme::instance(), &AppTheme::changed, this, qOverload<>(&QWidget::update));
}

QString ShopItemWidget::pictureUrl(qint64 id)
{
    return LogoInfo(QelOss::shop, id).url();
}

void ShopItemWidget::reload()
{
    // Clearing first makes the placeholder show while loading, instead of a picture from before.
    m_picture = QImage();
    update();
    startNetworkLoad(pictureUrl(m_item.id), true);
}

void ShopItemWidget::pictureLoaded(const QImage &image)
{
    m_picture = image;
    update();
}

void ShopItemWidget::pictureFailed()
{
    // A failed load leaves the image null, so Card falls back to the placeholder.
    m_picture = QImage();
    update();
}

void ShopItemWidget::enterEvent(QEnterEvent *event)
{
    PictureBox::enterEvent(event);
    m_hot = true;
    update();
}

void ShopItemWidget::leaveEvent(QEvent *event)
{
    PictureBox::leaveEvent(event);
    m_hot = false;
    update();
}

void ShopItemWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The widget never paints the focus ring; only views that track a current card pass focused.
    m_card.paint(p, rect().marginsRemoved(Card::shadowRoom()), m_item.alias, m_picture, m_hot, false);
}

ShopItemWidget::Card::Card() : m_placeholder(AvatarWidget::kLoadingAsset) {}

QRect ShopItemWidget::Card::pictureRect(const QRect &card)
{
    // Example: a card at (0,0) of 200x220 gives inner 184x208 at (8,8); side = min(184, 208-30) =
    // 178, centred 3 px in. qMax keeps side at 0 when the card is too short for the name strip.
    const QRect inner = card.adjusted(8, 8, -8, -4);
    const int side = qMax(0, qMin(inner.width(), inner.height() - kNameHeight));
    return QRect(inner.left() + (inner.width() - side) / 2, inner.top(), side, side);
}

void ShopItemWidget::Card::paint(QPainter &p, const QRect &card, const QString &alias, const QImage &picture, bool hot,
                                 bool focused)
{
    if (card.isEmpty())
        return;
    p.save();
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);

    const QColor shadowColor = ThemeColor(ColorRole::outline, hot ? 0.3 : 0.15).resolve();
    // Hovering changes the shadow alpha (0.3 against 0.15), so entering or leaving a card also
    // rebuilds its shadow.
    if (m_shadow.isNull() || m_shadowSize != card.size() || m_shadowColor != shadowColor) {
        m_shadow = ExWidget::shadowImage(card.size(), kRadius, shadowColor, kShadowBlur);
        m_shadowSize = card.size();
        m_shadowColor = shadowColor;
    }
    p.drawImage(card.topLeft() + kShadowOffset - QPoint(kShadowBlur, kShadowBlur), m_shadow);

    QPainterPath shape;
    shape.addRoundedRect(QRectF(card), kRadius, kRadius);
    p.fillPath(shape, ThemeColor::of(ColorRole::surface));

    const QRect pic = pictureRect(card);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(pic), kRadius, kRadius);
    // The nested save keeps the rounded clip to the picture alone, so the name and focus ring are
    // not clipped.
    p.save();
    p.setClipPath(clip);
    paintImage(p, pic, picture.isNull() ? m_placeholder : picture, ImageFit::fill);
    p.restore();

    // The name strip runs from just under the picture to 4 px above the card bottom. In the
    // 200x220 example the picture ends at 185, so the strip is 30 px high, which matches
    // kNameHeight.
    const QRect name(card.left() + 8, pic.bottom() + 1, card.width() - 16, card.bottom() - 4 - pic.bottom());
    p.setFont(AppTextStyles::font(kNameSize, 500));
    p.setPen(ThemeColor::of(ColorRole::onSurface));
    p.drawText(name, Qt::AlignCenter, QFontMetrics(p.font()).elidedText(alias, Qt::ElideRight, name.width()));

    if (focused) {
        p.setPen(QPen(ThemeColor::of(ColorRole::primary), 2));
        p.setBrush(Qt::NoBrush);
        // Inset by 1 so the 2 px pen stays inside the card's edge.
        p.drawRoundedRect(QRectF(card).adjusted(1, 1, -1, -1), kRadius, kRadius);
    }
    p.restore();
}
