/*
 * Builds a list tile for a project: the leading avatar loads the project's picture by its goods
 * id, the title and introduction wrap to at most two lines ending in an ellipsis, and the tags
 * become outlined chips in one row. The tag text is split twice with the same function, once for
 * the chip row and once for chips(), so both list the same tags.
 */
#include "components/requ_item_widget.h"

#include "controls/avatar_widget.h"
#include "controls/text_widget.h"
#include "models/logo_info.h"
#include "ui/app_theme.h"

#include <QHBoxLayout>
#include <QPainter>

namespace {

constexpr int kAvatar = 70;

// One tag: 12-pixel text in the primary colour in an outline 0.5 wide with corners of 3.
class TagChip final : public QWidget {
public:
    // A fixed size policy keeps each chip at its sizeHint instead of being stretched by the row
    // layout.
    explicit TagChip(const QString &text, QWidget *parent = nullptr) : QWidget(parent), m_text(text)
    {
        setObjectName(QStringLiteral("tagChip"));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QString text() const { return m_text; }
    QSize sizeHint() const override
    {
        const QFontMetrics fm(AppTextStyles::font(12));
        // Adds 8 across and 2 down for the outline: a tag 20 wide and 16 high gives a chip of 28
        // by 18.
        return {fm.horizontalAdvance(m_text) + 8, fm.height() + 2};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(AppColors::primary(), 0.5));
        // Insetting by half a pixel keeps the 0.5-wide pen fully inside the widget so no edge is
        // clipped.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        p.setFont(AppTextStyles::font(12));
        p.drawText(rect(), Qt::AlignCenter, m_text);
    }

private:
    QString m_text;
};

QWidget *chipRow(const QStringList &tags)
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("requTags"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(5);
    for (const QString &tag : tags)
        layout->addWidget(new TagChip(tag));
    // The trailing stretch keeps the chips packed at the left however wide the row is.
    layout->addStretch(1);
    return row;
}

TextWidget *line(const QString &text, int size, int weight, ColorRole color)
{
    auto *t = new TextWidget(text, size, weight, color);
    t->setMaxLines(2);
    t->setOverflow(TextOverflow::ellipsis);
    return t;
}

} // namespace

RequItemWidget::RequItemWidget(qint64 gid, const QString &alias, const QString &tags, const QString &intro,
                               QWidget *parent)
    : ListTileWidget(new AvatarWidget(LogoInfo(QelOss::goods, gid), kAvatar),
                     line(alias, 15, 500, ColorRole::onSurface), chipRow(splitTags(tags)),
                     line(intro, 13, 400, ColorRole::outline), 10, parent),
      m_chips(splitTags(tags))
{
    setObjectName(QStringLiteral("requItem"));
    // leading() gives back the base widget type; the cast guards setCached so it runs only when it
    // really is the avatar made above.
    if (auto *picture = qobject_cast<AvatarWidget *>(leading()))
        picture->setCached(true);
}

AvatarWidget *RequItemWidget::avatar() const
{
    // Null when the leading widget is not an AvatarWidget.
    return qobject_cast<AvatarWidget *>(leading());
}

QStringList RequItemWidget::splitTags(const QString &tags)
{
    QStringList out;
    // Each piece is trimmed and blanks are dropped: " a, ,b ," gives ["a", "b"], and an empty text
    // gives an empty list.
    for (const QString &tag : tags.split(QLatin1Char(',')))
        if (!tag.trimmed().isEmpty())
            out.append(tag.trimmed());
    return out;
}
