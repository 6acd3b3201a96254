/*
 * Lays out and paints one promotion row for the list view's delegate. rect() derives every part's
 * box from the row rectangle: the controls are packed leftwards from the right edge, and the
 * project column gets what is left. partAt() and paint() both go through rect(), so hit testing
 * and drawing agree. paint() takes pictures already loaded by the caller, plus a Look with the
 * pointer and focus state. It draws each part and tints the hovered or pressed button.
 */
#include "components/ad_item_row.h"

#include "controls/icon_widget.h"
#include "i18n/fixed_texts.h"
#include "models/logo_info.h"
#include "ui/app_theme.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kSide = 12;       // space at both ends
constexpr int kGap = 16;        // after the picture
constexpr int kCover = 100;     // the project's cover
// This is the width of the state text, which is right-aligned just left of the button.
constexpr int kStateWidth = 100;
constexpr int kButtonWidth = 84;
constexpr int kButtonHeight = 36;
constexpr int kIconBox = 36;

void drawFilled(QPainter &p, const QRect &box, const QImage &image, qreal radius)
{
    // A null picture falls back to the bundled default image. If that also fails to load, the box
    // is left empty.
    const QImage shown = image.isNull() ? QImage(QStringLiteral(":/assets/images/default.png")) : image;
    // save and restore keep the clip from leaking into the rest of the row.
    p.save();
    if (radius > 0) {
        QPainterPath clip;
        clip.addRoundedRect(QRectF(box), radius, radius);
        p.setClipPath(clip);
    } else {
        p.setClipRect(box);
    }
    if (!shown.isNull()) {
        // Filled: the picture covers the box, centred, its overflow cut.
        const QSizeF size = QSizeF(shown.size()).scaled(QSizeF(box.size()), Qt::KeepAspectRatioByExpanding);
        const QRectF target(box.x() + (box.width() - size.width()) / 2, box.y() + (box.height() - size.height()) / 2,
                            size.width(), size.height());
        p.drawImage(target, shown);
    }
    p.restore();
}

void drawIcon(QPainter &p, const QRect &box, const QString &name, int size, const QColor &color)
{
    // The icon is rendered at the device's pixel ratio so it stays sharp on dense screens. Without
    // a device the ratio is 1.
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    p.drawPixmap(QPoint(box.x() + (box.width() - size) / 2, box.y() + (box.height() - size) / 2),
                 IconWidget::render(IconWidgetType::icon, name, size, color, dpr));
}

void drawFeedback(QPainter &p, const QRect &box, AdItemRow::Part part, const AdItemRow::Look &look)
{
    // Only the part under the mouse or held down gets a tint. The pressed tint is stronger (16 %
    // against 8 % of the text colour) and wins when both apply.
    if (look.pressed != part && look.hovered != part)
        return;
    QColor tint = AppColors::onSurface();
    tint.setAlphaF(look.pressed == part ? 0.16f : 0.08f);
    p.setPen(Qt::NoPen);
    p.setBrush(tint);
    p.drawRoundedRect(QRectF(box), 6, 6);
}

} // namespace

QRect AdItemRow::rect(Part part, const QRect &row) const
{
    // The controls are placed right to left from the right padding: delete, down and up (36 px
    // each), 8 px, the button, 8 px, then the state text. Example: for a row spanning x 0..999,
    // right is 988, remove 952, down 916, up 880, button 788 and state 680.
    const int top = row.y() + kPadding;
    const int middle = row.y() + row.height() / 2;
    const int right = row.right() + 1 - kSide;
    const int remove = right - kIconBox;
    const int down = remove - kIconBox;
    const int up = down - kIconBox;
    const int button = up - 8 - kButtonWidth;
    const int state = button - 8 - kStateWidth;
    switch (part) {
    case Part::none:
        return {};
    case Part::picture:
        return QRect(row.x() + kSide, top, pictureWidth(), kPictureHeight);
    case Part::project: {
        const int left = row.x() + kSide + pictureWidth() + kGap;
        // The project column runs from after the picture to 12 px before the state text, but is
        // never narrower than the 100 px cover. Example: with ratio 3 and the row above, left is
        // 12 + 300 + 16 = 328 and the width is 680 − 12 − 328 = 340.
        return QRect(left, top, std::max(kCover, state - 12 - left), kPictureHeight);
    }
    case Part::state:
        // Part::state is the button's box, not the state text. paint() derives the text's box from
        // it.
        return QRect(button, middle - kButtonHeight / 2, kButtonWidth, kButtonHeight);
    case Part::up:
        return QRect(up, middle - kIconBox / 2, kIconBox, kIconBox);
    case Part::down:
        return QRect(down, middle - kIconBox / 2, kIconBox, kIconBox);
    case Part::remove:
        return QRect(remove, middle - kIconBox / 2, kIconBox, kIconBox);
    }
    return {};
}

AdItemRow::Part AdItemRow::partAt(const QPoint &pos, const QRect &row) const
{
    // The four button boxes sit side by side without overlapping, so at most one matches.
    for (Part part : {Part::state, Part::up, Part::down, Part::remove})
        if (rect(part, row).contains(pos))
            return part;
    return Part::none;
}

void AdItemRow::paint(QPainter &p, const QRect &row, const AdEntry &entry, const QImage &picture,
                      const QImage &cover, const Look &look) const
{
    p.save();
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    // An invalid colour leaves the row unfilled, so the view's background shows through.
    if (look.background.isValid())
        p.fillRect(row, look.background);
    const QColor primary = AppColors::primary();

    drawFilled(p, rect(Part::picture, row), picture, 0);

    const QRect project = rect(Part::project, row);
    // The cover is a square at the top left of the project column. The name and tags start 10 px
    // to its right.
    const QRect coverBox(project.topLeft(), QSize(kCover, kCover));
    drawFilled(p, coverBox, cover, 4);
    const int textLeft = coverBox.right() + 1 + 10;
    const int textWidth = std::max(0, project.right() - textLeft);
    const QFont nameFont = AppTextStyles::font(15, 500);
    const QFont tagsFont = AppTextStyles::font(13, 400);
    const QFontMetrics nameMetrics(nameFont);
    const QFontMetrics tagsMetrics(tagsFont);
    // The name and tags form one block with 6 px between them, centred vertically in the picture
    // height.
    const int block = nameMetrics.height() + 6 + tagsMetrics.height();
    const int nameTop = project.y() + (project.height() - block) / 2;
    p.setFont(nameFont);
    p.setPen(AppColors::onSurface());
    p.drawText(QRect(textLeft, nameTop, textWidth, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
               nameMetrics.elidedText(entry.alias, Qt::ElideRight, textWidth));
    p.setFont(tagsFont);
    p.setPen(primary);
    p.drawText(QRect(textLeft, nameTop + nameMetrics.height() + 6, textWidth, tagsMetrics.height()),
               Qt::AlignLeft | Qt::AlignVCenter, tagsMetrics.elidedText(tagsText(entry.tags), Qt::ElideRight, textWidth));

    const QRect button = rect(Part::state, row);
    // The state text spans the full row height, right-aligned, and ends 8 px before the button.
    const QRect state(button.x() - 8 - kStateWidth, row.y(), kStateWidth, row.height());
    p.setFont(AppTextStyles::font(15, 500));
    p.setPen(primary);
    p.drawText(state, Qt::AlignRight | Qt::AlignVCenter, stateText(entry));

    drawFeedback(p, button, Part::state, look);
    // An online row offers taking it offline (orange, hidden eye); an offline row offers putting
    // it online (green, rocket).
    const QColor buttonColor = entry.online() ? offlineColor() : AppColors::green();
    const QString buttonIcon = entry.online() ? QStringLiteral("visibility_off") : QStringLiteral("rocket_launch");
    const QFont buttonFont = AppTextStyles::font(15, 500);
    const int labelWidth = QFontMetrics(buttonFont).horizontalAdvance(buttonText(entry));
    // The 20 px icon, a 5 px gap and the label are centred together inside the button.
    const int contentWidth = 20 + 5 + labelWidth;
    const QRect iconBox(button.x() + (button.width() - contentWidth) / 2, button.y(), 20, button.height());
    drawIcon(p, iconBox, buttonIcon, 20, buttonColor);
    p.setFont(buttonFont);
    p.setPen(buttonColor);
    p.drawText(QRect(iconBox.right() + 1 + 5, button.y(), labelWidth + 2, button.height()),
               Qt::AlignLeft | Qt::AlignVCenter, buttonText(entry));

    for (const auto &[part, icon, color] :
         {std::tuple{Part::up, QStringLiteral("arrow_upward"), AppColors::green()},
          std::tuple{Part::down, QStringLiteral("arrow_downward"), AppColors::green()},
          std::tuple{Part::remove, QStringLiteral("delete"), AppColors::red()}}) {
        const QRect box = rect(part, row);
        drawFeedback(p, box, part, look);
        drawIcon(p, box, icon, 24, color);
    }

    // The dotted ring is inset by half a pixel so the 1 px pen falls fully inside the row.
    if (look.current) {
        QColor ring = primary;
        ring.setAlphaF(0.8f);
        p.setPen(QPen(ring, 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(row).adjusted(0.5, 0.5, -0.5, -0.5));
    }
    p.restore();
}

QString AdItemRow::stateText(const AdEntry &entry)
{
    return entry.online() ? fixedText("状态: 在线") : fixedText("状态: 离线");
}

QString AdItemRow::buttonText(const AdEntry &entry)
{
    return entry.online() ? fixedText("下线") : fixedText("上线");
}

QString AdItemRow::tagsText(const QString &tags)
{
    // Example: "a,b" becomes "a | b". The replacement works on a copy, so the argument is
    // unchanged.
    return QString(tags).replace(QLatin1Char(','), QStringLiteral(" | "));
}

QString AdItemRow::pictureUrl(const AdEntry &entry)
{
    return LogoInfo(QelOss::tag, entry.id).url();
}

QString AdItemRow::coverUrl(const AdEntry &entry)
{
    return LogoInfo(QelOss::goods, entry.oid).url();
}
