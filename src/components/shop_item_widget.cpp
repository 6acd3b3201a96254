#include "components/shop_item_widget.h"

#include "controls/avatar_widget.h"
#include "controls/ex_widget.h"
#include "controls/text_widget.h"
#include "models/logo_info.h"

#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

constexpr int kNameHeight = 30;

// The picture as a square as wide as the card allows, the name under it.
class TileContent final : public QWidget {
public:
    TileContent(AvatarWidget *avatar, TextWidget *name) : m_avatar(avatar), m_name(name)
    {
        avatar->setParent(this);
        name->setParent(this);
    }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        const QRect inner = rect().adjusted(8, 8, -8, -4);
        const int side = qMax(0, qMin(inner.width(), inner.height() - kNameHeight));
        m_avatar->setGeometry(inner.left() + (inner.width() - side) / 2, inner.top(), side, side);
        m_name->setGeometry(inner.left(), inner.top() + side, inner.width(), inner.height() - side);
    }

private:
    AvatarWidget *m_avatar;
    TextWidget *m_name;
};

} // namespace

ShopItemWidget::ShopItemWidget(const qshop::ShopInfo &shop, QWidget *parent)
    : QWidget(parent), m_shop(shop), m_avatar(new AvatarWidget(LogoInfo(QelOss::shop, shop.id()))),
      m_name(new TextWidget(QString::fromStdString(shop.alias()), 15, 500, ColorRole::onSurface))
{
    setObjectName(QStringLiteral("shopItem"));
    setCursor(Qt::PointingHandCursor);
    setToolTip(QString::fromStdString(shop.alias()));
    m_avatar->setRadius(5);
    m_name->setMaxLines(1);
    m_name->setOverflow(TextOverflow::ellipsis);
    m_name->setAlignment(Qt::AlignCenter);

    auto *content = new TileContent(m_avatar, m_name);
    content->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget *card = ExWidget::card(content);
    card->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(card);
}

void ShopItemWidget::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void ShopItemWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit tapped(m_shop);
}
