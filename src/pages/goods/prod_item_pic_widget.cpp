/*
 * A list delegate that paints each project as a card: a pre-rendered frame (shadow plus rounded
 * surface), a cover or a placeholder, a state badge and three elided text lines. Everything that
 * depends only on card size, device pixel ratio and theme is built into a Look, which is rebuilt
 * when any of these changes. Badges, text lines and fitted covers are cached as well. A cover
 * comes from the memory cache when present. Otherwise its id is queued and loaded over the
 * network, at most kMaxLoads at a time and latest request first, and cards that scrolled out of
 * view are skipped. A failed id is remembered until clearCovers().
 */
#include "pages/goods/prod_item_pic_widget.h"

#include "controls/avatar_widget.h"
#include "controls/ex_widget.h"
#include "i18n/fixed_texts.h"
#include "pages/goods/prod_grid_model.h"
#include "ui/app_theme.h"
#include "utils/image_load.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// One corner radius shared by the card, the cover clip, the badge's rounded corner and the focus
// ring.
constexpr int kRadius = 5;
// A soft shadow down and to the right that fades out within the gaps between the cards: a card
// draws only inside its own cell, so a wider shadow would end in a hard edge there.
constexpr QPoint kShadowOffset(2, 3);
constexpr int kShadowBlur = 6;
constexpr int kTextPadding = 8;
// Decoded covers kept at the card's size, in kilobytes.
constexpr int kCoverCacheKb = 48 * 1024;

// Cost of an image in the cover cache, never below 1, so tiny images still count.
int imageKb(const QImage &image)
{
    return std::max<int>(1, int(image.sizeInBytes() / 1024));
}

} // namespace

ProdItemPicWidget::ProdItemPicWidget(QAbstractItemView *view)
    : QStyledItemDelegate(view), m_view(view), m_covers(kCoverCacheKb)
{
    // Starts at the widest card; the view sets the real width on its first resize.
    setCardWidth(kMaxColumnWidth);
}

// Example with a width of 692: (692 + 8) / (220 + 8) is about 3.07, which rounds up to 4 columns.
int ProdItemPicWidget::columnsFor(int width)
{
    // Every column at most 220 wide, as many as fit.
    return std::max(1, int(std::ceil(double(width + kColumnGap) / (kMaxColumnWidth + kColumnGap))));
}

int ProdItemPicWidget::cardWidthFor(int width)
{
    const int columns = columnsFor(width);
    // Continuing the example, 4 columns give 700 / 4 - 8 = 167. The clamp keeps every result
    // between 60 and the cap.
    return std::clamp((width + kColumnGap) / columns - kColumnGap, 60, kMaxColumnWidth);
}

void ProdItemPicWidget::setCardWidth(int width)
{
    // The height follows the width through kWidthToHeight, rounded. An unchanged size keeps every
    // cache.
    const QSize card(width, int(std::lround(width / kWidthToHeight)));
    if (card == m_card)
        return;
    m_card = card;
    // Covers are fitted to the card's size, so a new size drops them.
    clearCovers();
}

QSize ProdItemPicWidget::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return cellSize();
}

QString ProdItemPicWidget::stateText(qint64 stat)
{
    switch (stat) {
    case 0:
        return fixedText("新建");
    case 1:
        return fixedText("上线");
    case 9:
        return fixedText("下线");
    default:
        return fixedText("状态%1").arg(stat);
    }
}

QColor ProdItemPicWidget::stateColor(qint64 stat)
{
    switch (stat) {
    case 0:
        return AppColors::green();
    case 9:
        return AppColors::red();
    default:
        return AppColors::base().info;
    }
}

int ProdItemPicWidget::textHeight()
{
    // The gap under the cover, three lines and the room under them.
    const QFontMetrics name(AppTextStyles::font(15, 500));
    const QFontMetrics small(AppTextStyles::font(12));
    // The total is 6 above the text, the name line, 2, then two small lines each followed by 2,
    // then 4 below.
    return 6 + name.height() + 2 + 2 * (small.height() + 2) + 4;
}

QColor ProdItemPicWidget::cardColor()
{
    // White cards; on the dark theme a shade lifted from the background.
    if (AppTheme::current().name == QLatin1String("dark"))
        return AppTheme::lerp(AppColors::background(), AppColors::onSurface(), 0.08);
    return Qt::white;
}

const ProdItemPicWidget::Look &ProdItemPicWidget::look(qreal dpr) const
{
    const QString theme = AppTheme::current().name;
    // The Look is reused while the card size, pixel ratio and theme name all match. qFuzzyCompare
    // keeps ratios that differ only by rounding from forcing a rebuild.
    if (m_look.card == m_card && qFuzzyCompare(m_look.dpr, dpr) && m_look.theme == theme)
        return m_look;
    Look l;
    l.card = m_card;
    l.dpr = dpr;
    l.theme = theme;
    // The cover is square, but it is shortened when the card leaves less than its width above the
    // text.
    l.coverHeight = std::min(m_card.width(), m_card.height() - textHeight());
    l.name = AppTextStyles::font(15, 500);
    l.small = AppTextStyles::font(12);
    l.nameHeight = QFontMetrics(l.name).height();
    l.smallHeight = QFontMetrics(l.small).height();

    const QSize cell = cellSize();
    // The frame is drawn in device pixels and tagged with the ratio, so it paints at logical size.
    l.frame = QImage(cell * dpr, QImage::Format_ARGB32_Premultiplied);
    l.frame.setDevicePixelRatio(dpr);
    l.frame.fill(Qt::transparent);
    {
        QPainter p(&l.frame);
        p.setRenderHint(QPainter::Antialiasing);
        const QImage shadow = shadowImage(m_card, kRadius, QColor(0, 0, 0, 51), kShadowBlur);
        // The blurred image reaches kShadowBlur beyond the card on every side, so it is moved back
        // by that amount before the offset is applied.
        p.drawImage(kShadowOffset - QPoint(kShadowBlur, kShadowBlur), shadow);
        QPainterPath surface;
        surface.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(m_card)), kRadius, kRadius);
        // The card hides the shadow under it.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillPath(surface, cardColor());
    }
    m_look = std::move(l);
    // A new Look also means empty badges and stale text lines, which were elided and prepared for
    // the old width and fonts. The placeholder is then fitted after the assignment, because
    // fitted() reads m_look.coverHeight.
    m_lines.clear();
    m_look.placeholder = fitted(QImage(AvatarWidget::kLoadingAsset), dpr);
    return m_look;
}

const QImage &ProdItemPicWidget::badge(qint64 stat, qreal dpr) const
{
    const Look &l = look(dpr);
    // Badges are cached per state value inside the current Look.
    if (const auto found = l.badges.constFind(stat); found != l.badges.cend())
        return *found;
    const QFont font = AppTextStyles::font(10, 700);
    const QFontMetrics fm(font);
    const QString text = stateText(stat);
    const QSizeF size(fm.horizontalAdvance(text) + 10, fm.height() + 4);
    QImage image((size * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        // A white box with a border in the state's colour, rounded at the bottom left only.
        const QRectF box = QRectF(QPointF(0, 0), size).adjusted(0.6, -1, -0.6, -0.6);
        QPainterPath shape;
        shape.moveTo(box.topLeft());
        shape.lineTo(box.topRight());
        shape.lineTo(box.bottomRight());
        shape.lineTo(box.left() + kRadius, box.bottom());
        shape.quadTo(box.bottomLeft(), QPointF(box.left(), box.bottom() - kRadius));
        shape.closeSubpath();
        const QColor colour = stateColor(stat);
        p.fillPath(shape, Qt::white);
        p.setPen(QPen(colour, 1.2));
        p.drawPath(shape);
        p.setFont(font);
        p.drawText(QRectF(QPointF(0, 0), size), Qt::AlignCenter, text);
    }
    // Stored in m_look, the same object that l refers to.
    return m_look.badges.insert(stat, image).value();
}

QSize ProdItemPicWidget::coverBound() const
{
    const qreal dpr = m_view ? m_view->devicePixelRatioF() : 1.0;
    // A square at the card's width in device pixels, which is the size asked of the memory cache
    // and the loaders.
    return QSize(m_card.width(), m_card.width()) * dpr;
}

QImage ProdItemPicWidget::fitted(const QImage &image, qreal dpr) const
{
    // The square picture at the card's width; a cover lower than that shows its middle.
    const int width = int(std::lround(m_card.width() * dpr));
    // Example with a card 167 wide, cover height 150 and ratio 2: the picture is scaled to 334×334
    // and drawn 17 pixels up, so the 300-pixel-high result shows its middle.
    const int height = int(std::lround(m_look.coverHeight * dpr));
    const QImage square = image.size() == QSize(width, width)
                              ? image
                              : image.scaled(width, width, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage out(width, height, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    {
        QPainter p(&out);
        p.setRenderHint(QPainter::Antialiasing);
        // Rounded at the top with the card; the lines under it hide the bottom.
        QPainterPath clip;
        // The clip rectangle extends kRadius below the image, so only the top corners are rounded.
        clip.addRoundedRect(QRectF(0, 0, width, height + kRadius * dpr), kRadius * dpr, kRadius * dpr);
        p.setClipPath(clip);
        p.drawImage(QPoint(0, -(width - height) / 2), square);
    }
    out.setDevicePixelRatio(dpr);
    return out;
}

QImage ProdItemPicWidget::cover(const QModelIndex &index) const
{
    const qint64 id = index.data(ProdGridModel::IdRole).toLongLong();
    // Lookup order: fitted covers by id, then the failed set, then the shared memory cache, and
    // only then a network request. A failed id shows the placeholder and is not retried.
    if (const QImage *kept = m_covers.object(id))
        return *kept;
    if (m_failed.contains(id))
        return {};
    const QString url = index.data(ProdGridModel::CoverUrlRole).toString();
    const QImage memory = ImageLoad::memoryCached(url, coverBound());
    if (!memory.isNull()) {
        const qreal dpr = m_view ? m_view->devicePixelRatioF() : 1.0;
        // Makes sure m_look.coverHeight matches this ratio before fitting.
        look(dpr);
        auto *image = new QImage(fitted(memory, dpr));
        // The copy is taken before insert, because the cache takes ownership and may delete the
        // image at once if its cost exceeds the limit.
        const QImage copy = *image;
        m_covers.insert(id, image, imageKb(*image));
        return copy;
    }
    // With no cover yet, paint shows the placeholder, and a finished load repaints the cell later.
    want(id, url, index);
    return {};
}

void ProdItemPicWidget::want(qint64 id, const QString &url, const QModelIndex &index) const
{
    // A load already running for this id is not queued again.
    if (m_running.contains(id))
        return;
    if (m_queued.contains(id)) {
        // Asked for again: it moves to the front of the queue.
        for (int i = 0; i < m_wanted.size(); ++i)
            if (m_wanted[i].id == id) {
                // pump() takes from the end of m_wanted, so appending makes this id the next one
                // started.
                m_wanted.append(m_wanted.takeAt(i));
                break;
            }
        return;
    }
    m_queued.insert(id);
    // Only the first entry in an empty queue schedules pump(). Later entries join the list it
    // drains, and finished() calls pump() again whenever a slot frees up.
    m_wanted.append({id, url, QPersistentModelIndex(index)});
    // Started once this paint is over.
    if (m_wanted.size() == 1)
        QMetaObject::invokeMethod(const_cast<ProdItemPicWidget *>(this), &ProdItemPicWidget::pump,
                                  Qt::QueuedConnection);
}

bool ProdItemPicWidget::inView(const QPersistentModelIndex &index) const
{
    if (!m_view || !index.isValid())
        return false;
    // An index counts as in view when any part of its cell overlaps the viewport.
    return m_view->viewport()->rect().intersects(m_view->visualRect(index));
}

void ProdItemPicWidget::pump()
{
    while (m_running.size() < kMaxLoads && !m_wanted.isEmpty()) {
        // Takes the most recently requested cover first.
        const Wanted next = m_wanted.takeLast();
        m_queued.remove(next.id);
        // Scrolled away meanwhile: it is asked for again when it comes back into view.
        if (!inView(next.index) || m_covers.contains(next.id))
            continue;
        // Each job is parented to the delegate and deleted later once it reports.
        ImageLoad *job = ImageLoad::network(next.url, true, coverBound(), this);
        m_running.insert(next.id, job);
        const qint64 id = next.id;
        const QPersistentModelIndex index = next.index;
        connect(job, &ImageLoad::loaded, this, [this, id, index, job](const QImage &image) {
            job->deleteLater();
            // A job that clearCovers() already dropped no longer matches m_running, so its result
            // is ignored.
            if (m_running.value(id) == job)
                finished(id, index, image);
        });
        connect(job, &ImageLoad::failed, this, [this, id, index, job] {
            job->deleteLater();
            if (m_running.value(id) == job)
                finished(id, index, QImage());
        });
        job->start();
    }
}

void ProdItemPicWidget::finished(qint64 id, const QPersistentModelIndex &index, const QImage &image)
{
    // The slot is freed before pump() runs, so the next queued cover can start.
    m_running.remove(id);
    if (image.isNull()) {
        // Remembered, so cover() stops asking for this id until clearCovers().
        m_failed.insert(id);
    } else {
        const qreal dpr = m_view ? m_view->devicePixelRatioF() : 1.0;
        look(dpr);
        auto *kept = new QImage(fitted(image, dpr));
        m_covers.insert(id, kept, imageKb(*kept));
    }
    if (m_view && index.isValid())
        m_view->viewport()->update(m_view->visualRect(index));
    pump();
}

const ProdItemPicWidget::Lines &ProdItemPicWidget::lines(const QModelIndex &index, const Look &l) const
{
    // Text lines are cached by row, which is why a model reset has to clear them.
    if (const Lines *kept = m_lines.object(index.row()))
        return *kept;
    // Lines are elided to the card width minus the padding on both sides.
    const int width = m_card.width() - 2 * kTextPadding;
    const auto make = [width](const QString &text, const QFont &font) {
        QStaticText line(QFontMetrics(font).elidedText(text, Qt::ElideRight, width));
        line.setTextFormat(Qt::PlainText);
        // Prepared with the font, so drawStaticText does not lay the text out again on each paint.
        line.prepare(QTransform(), font);
        return line;
    };
    auto *made = new Lines{
        make(index.data(ProdGridModel::AliasRole).toString(), l.name),
        make(index.data(ProdGridModel::TagsRole).toString(), l.small),
        make(fixedText("销量: ") + QString::number(index.data(ProdGridModel::SaleRole).toLongLong()) +
                 fixedText(" / 库存: ") + QString::number(index.data(ProdGridModel::StockRole).toLongLong()),
             l.small)};
    m_lines.insert(index.row(), made);
    return *made;
}

void ProdItemPicWidget::clearCovers()
{
    // Empties every cache and the queue. Running jobs are deleted later, and their late signals
    // are ignored because m_running is cleared.
    m_lines.clear();
    m_covers.clear();
    m_failed.clear();
    m_wanted.clear();
    m_queued.clear();
    for (const QPointer<ImageLoad> &job : std::as_const(m_running))
        if (job)
            job->deleteLater();
    m_running.clear();
}

void ProdItemPicWidget::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QRect cell = option.rect;
    // The painter device's ratio selects the Look, or rebuilds it.
    const qreal dpr = p->device()->devicePixelRatioF();
    const Look &l = look(dpr);
    const QPoint origin = cell.topLeft();

    // Shadow and card, then the cover with the state badge in its top right corner.
    p->drawImage(origin, l.frame);
    const QImage shown = cover(index);
    p->drawImage(origin, shown.isNull() ? l.placeholder : shown);
    const QImage &mark = badge(index.data(ProdGridModel::StatRole).toLongLong(), dpr);
    // The badge sits flush with the card's right edge, measured in logical pixels.
    p->drawImage(QPointF(origin.x() + m_card.width() - mark.deviceIndependentSize().width(), origin.y()), mark);

    // Name, tags, sales and stock.
    const Lines &text = lines(index, l);
    const qreal x = origin.x() + kTextPadding;
    // Text starts 6 below the cover, the same gap that textHeight counts.
    qreal y = origin.y() + l.coverHeight + 6;
    const auto line = [&](const QStaticText &t, const QFont &font, int height, const QColor &colour) {
        p->setFont(font);
        p->setPen(colour);
        p->drawStaticText(QPointF(x, y), t);
        y += height + 2;
    };
    line(text.name, l.name, l.nameHeight, AppColors::onSurface());
    line(text.tags, l.small, l.smallHeight, AppColors::primary());
    line(text.counts, l.small, l.smallHeight, AppColors::onSurface());

    // Keyboard focus and hover.
    const bool focused = (option.state & QStyle::State_HasFocus) && m_view && m_view->hasFocus();
    if (focused || (option.state & QStyle::State_MouseOver)) {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(QPen(focused ? AppColors::primary() : AppColors::outlineVariant(), focused ? 2 : 1));
        p->setBrush(Qt::NoBrush);
        // Inset by 1, so the ring's stroke stays inside the card.
        p->drawRoundedRect(QRectF(QRect(origin, m_card)).adjusted(1, 1, -1, -1), kRadius, kRadius);
        p->restore();
    }
}
