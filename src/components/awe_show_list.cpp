/*
 * Shows answered questions as one item view: AweShowModel turns a list of questions into rows and
 * AweShowDelegate draws each row. The model keeps the index of each question it shows and fills a
 * row's line and picture addresses on first request, caching them in m_shown, which setAwes()
 * resets. RowLayout is the one place where row geometry is worked out. sizeHint, paint, the
 * tooltip, lines(), pictureRect() and pictureAt() all rebuild it from the model and a width, so
 * they agree. AweShowList ties the model, the delegate and the picture loader together. It turns a
 * press and release on the same picture, or Enter on a row with pictures, into a gallery request.
 */
#include "components/awe_show_list.h"

#include "controls/gallery_widget.h"
#include "controls/image_widget.h"
#include "controls/text_widget.h"
#include "controls/view_pictures.h"
#include "models/logo_info.h"
#include "ui/app_theme.h"
#include "utils/text_quote.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QToolTip>

namespace {

QFont textFont()
{
    return AppTextStyles::font(AweShowList::kTextSize, AweShowList::kTextWeight);
}

bool shows(const AweModel &awe)
{
    // Only these four kinds get a row; setAwes() drops every other kind.
    return awe.tp == kAweChoice || awe.tp == kAweIndicator || awe.tp == kAweText || awe.tp == kAwePicture;
}

// Where the parts of one row go, for a row at the origin of the given width (the spacing under
// the row not included).
struct RowLayout {
    QStringList lines;
    bool cut = false;
    int lineHeight = 0;
    int pictures = 0;
    int cellWidth = 0;
    int height = 0;

    RowLayout(const QModelIndex &index, int width)
    {
        const qint64 kind = index.data(AweShowModel::KindRole).toLongLong();
        const QString text = index.data(Qt::DisplayRole).toString();
        const QFont font = textFont();
        lineHeight = QFontMetrics(font).lineSpacing();
        // Text answers wrap over up to kTextLines lines; every other kind gets one line, cut with
        // an ellipsis.
        const bool wraps = kind == kAweText;
        lines = TextWidget::linesFor(text, font, width, wraps ? AweShowList::kTextLines : 1, wraps,
                                     TextOverflow::ellipsis, &cut);
        // A row counts as cut when this layout shortened it or when quoting in the model already
        // shortened the text.
        cut = cut || index.data(AweShowModel::TextCutRole).toBool();
        height = int(lines.size()) * lineHeight;
        if (kind == kAwePicture) {
            pictures = int(index.data(AweShowModel::PicturesRole).toStringList().size());
            constexpr int gaps = (AweShowList::kColumns - 1) * AweShowList::kSpacing;
            // Cells share the width left after the two gaps, but never go under 20: at width 400,
            // (400 - 10) / 3 = 130.
            cellWidth = qMax(20, (width - gaps) / AweShowList::kColumns);
            // Rounds up, so 4 pictures make 2 grid rows.
            const int rows = (pictures + AweShowList::kColumns - 1) / AweShowList::kColumns;
            // With 2 grid rows under one text line of height h, the height is h + 5 + 2 * 120 + 5.
            if (rows > 0)
                height += AweShowList::kSpacing + rows * AweShowList::kPictureHeight +
                          (rows - 1) * AweShowList::kSpacing;
        }
    }

    // Picture i, relative to the row's top left corner.
    QRect cell(int i) const
    {
        // Pictures fill rows left to right, so with 3 columns picture 4 is in row 1, column 1.
        const int row = i / AweShowList::kColumns;
        const int column = i % AweShowList::kColumns;
        // The grid starts one spacing below the text lines, which matches the height worked out in
        // the constructor.
        const int top = int(lines.size()) * lineHeight + AweShowList::kSpacing;
        return QRect(column * (cellWidth + AweShowList::kSpacing),
                     top + row * (AweShowList::kPictureHeight + AweShowList::kSpacing), cellWidth,
                     AweShowList::kPictureHeight);
    }
};

class AweShowDelegate final : public QStyledItemDelegate {
public:
    explicit AweShowDelegate(AweShowList *view) : QStyledItemDelegate(view), m_view(view) {}

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        // The layout width comes from the viewport rather than the option, so heights follow
        // resizes; one spacing is added under each row.
        const int width = m_view->viewport()->width();
        return QSize(width, RowLayout(index, width).height + AweShowList::kSpacing);
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const RowLayout row(index, option.rect.width());
        p->save();
        p->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
        // The dotted ring shows only while the list has focus, and stops kSpacing short of the
        // bottom so the gap under the row stays outside it.
        if (option.state & QStyle::State_HasFocus && m_view->hasFocus()) {
            QColor ring = AppColors::primary();
            ring.setAlphaF(0.5f);
            p->setPen(QPen(ring, 1, Qt::DotLine));
            p->drawRect(QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -0.5 - AweShowList::kSpacing));
        }
        p->setFont(textFont());
        p->setPen(AppColors::onSurface());
        int y = option.rect.top();
        for (const QString &line : row.lines) {
            p->drawText(QRect(option.rect.left(), y, option.rect.width(), row.lineHeight),
                        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, line);
            y += row.lineHeight;
        }
        if (row.pictures > 0) {
            // Only the pictures in view are drawn (and so loaded).
            const QRect seen = m_view->viewport()->rect();
            const QStringList urls = index.data(AweShowModel::PicturesRole).toStringList();
            const qreal dpr = m_view->devicePixelRatioF();
            for (int i = 0; i < row.pictures; ++i) {
                const QRect cell = row.cell(i).translated(option.rect.topLeft());
                // Cells wholly above or below the viewport are skipped, so ViewPictures is asked
                // only for pictures on screen.
                if (cell.bottom() < seen.top() || cell.top() > seen.bottom())
                    continue;
                const QString &url = urls.at(i);
                const QImage image = m_view->pictures()->picture(url, cell.size() * dpr);
                if (image.isNull())
                    paintPictureStandIn(*p, cell, m_view->pictures()->state(url) == ViewPictures::State::failed, dpr);
                else
                    paintImage(*p, cell, image, ImageFit::contain);
            }
        }
        p->restore();
    }

    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override
    {
        if (event->type() != QEvent::ToolTip || !index.isValid())
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        // A row shown in full hides any tooltip and returns true, so the base class adds none. A
        // cut row shows its DisplayRole text as plain text.
        if (!RowLayout(index, option.rect.width()).cut) {
            QToolTip::hideText();
            return true;
        }
        QToolTip::showText(event->globalPos(),
                           Qt::convertFromPlainText(index.data(Qt::DisplayRole).toString(), Qt::WhiteSpaceNormal),
                           view);
        return true;
    }

private:
    AweShowList *m_view;
};

} // namespace

QString AweShowModel::lineText(const AweModel &awe)
{
    switch (awe.tp) {
    case kAweChoice:
    case kAweText:
        // The answer text follows the title and a colon; an indicator adds a space and its unit,
        // which is empty when absent.
        return awe.title + QStringLiteral(": ") + awe.dataText();
    case kAweIndicator:
        return awe.title + QStringLiteral(": ") + awe.dataText() + QStringLiteral(" ") + awe.unit.value_or(QString());
    default:
        return {};
    }
}

QStringList AweShowModel::pictureUrls(const AweModel &awe)
{
    // No answer, or an answer that is an empty JSON string, gives no pictures.
    if (awe.tp != kAwePicture || !awe.data)
        return {};
    if (awe.data->is_string() && awe.data->get_ref<const std::string &>().empty())
        return {};
    // Entries that are not pictures are left out; what remains is shown.
    QStringList urls;
    for (const LogoInfo &logo : LogosInfo::fromJson(QelOss::card, *awe.data).logos)
        urls << logo.url();
    return urls;
}

void AweShowModel::setAwes(const QList<AweModel> &awes, bool answeredOnly)
{
    // The row list and the cache are rebuilt inside one reset, so m_shown always has one entry per
    // row.
    beginResetModel();
    m_awes = awes;
    m_rows.clear();
    for (int i = 0; i < m_awes.size(); ++i) {
        const AweModel &awe = m_awes.at(i);
        // m_rows keeps the questions' order, holding the index of each question that has a row;
        // with answeredOnly, a question also needs hasAnswer().
        if (shows(awe) && (!answeredOnly || awe.hasAnswer()))
            m_rows << i;
    }
    // One fresh, unread entry per row.
    m_shown = QList<Shown>(m_rows.size());
    endResetModel();
}

const AweModel *AweShowModel::awe(int row) const
{
    // A row out of range gives null, which data() turns into an empty QVariant.
    return row >= 0 && row < m_rows.size() ? &m_awes.at(m_rows.at(row)) : nullptr;
}

int AweShowModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

const AweShowModel::Shown &AweShowModel::shown(int row) const
{
    // Filled on first read and kept until setAwes(). The cache is mutable because data() is const.
    // The row has to be valid here.
    Shown &s = m_shown[row];
    if (!s.read) {
        const AweModel &a = *awe(row);
        // A picture row uses its title as the line; the other kinds use lineText().
        const QString full = a.tp == kAwePicture ? a.title : lineText(a);
        s.line = TextQuote::quote(full);
        // cut records whether quoting shortened the full text; RowLayout combines it with its own
        // elision.
        s.cut = TextQuote::isCut(full);
        s.pictures = pictureUrls(a);
        s.read = true;
    }
    return s;
}

QVariant AweShowModel::data(const QModelIndex &index, int role) const
{
    const AweModel *a = index.isValid() ? awe(index.row()) : nullptr;
    if (!a)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return shown(index.row()).line;
    case KindRole:
        // The kind comes straight from the question, without filling the cache.
        return a->tp;
    case PicturesRole:
        return shown(index.row()).pictures;
    case TextCutRole:
        return shown(index.row()).cut;
    default:
        return {};
    }
}

AweShowList::AweShowList(QWidget *parent)
    : QListView(parent), m_model(new AweShowModel(this)), m_pictures(new ViewPictures(this))
{
    setObjectName(QStringLiteral("awe_show_list"));
    setModel(m_model);
    setItemDelegate(new AweShowDelegate(this));
    // Rows cannot be selected or edited, but the current index still moves with the keys, and
    // Enter acts on it.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setResizeMode(QListView::Adjust);
    // A long questionnaire is laid out a batch at a time, between which the window stays live.
    setLayoutMode(QListView::Batched);
    setBatchSize(200);
    setFrameShape(QFrame::NoFrame);
    // Mouse tracking makes mouseMoveEvent run with no button held, so the cursor can change over
    // pictures.
    setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView#awe_show_list { background: transparent; }"));
    // A theme change repaints the viewport, so the rows are drawn in the new colours.
    connect(&AppTheme::instance(), &AppTheme::changed, viewport(), qOverload<>(&QWidget::update));
}

QStringList AweShowList::lines(int row) const
{
    const QModelIndex index = m_model->index(row, 0);
    // Laid out at the viewport width, the same width that sizeHint uses.
    return index.isValid() ? RowLayout(index, viewport()->width()).lines : QStringList();
}

QRect AweShowList::pictureRect(int row, int picture) const
{
    const QModelIndex index = m_model->index(row, 0);
    if (!index.isValid())
        return {};
    const QRect rect = visualRect(index);
    // Built at the width of the row's own rectangle, as paint() does, so the result matches what
    // is drawn.
    const RowLayout layout(index, rect.width());
    // A picture index out of range, or a row with no visible rectangle, gives an empty rectangle.
    if (picture < 0 || picture >= layout.pictures || !rect.isValid())
        return {};
    return layout.cell(picture).translated(rect.topLeft());
}

std::pair<int, int> AweShowList::pictureAt(const QPoint &at) const
{
    const QModelIndex index = indexAt(at);
    if (!index.isValid())
        return {-1, -1};
    const QRect rect = visualRect(index);
    // Each cell of the row under the point is tested; a point on the text or in a gap gives {-1,
    // -1}.
    const RowLayout layout(index, rect.width());
    for (int i = 0; i < layout.pictures; ++i)
        if (layout.cell(i).translated(rect.topLeft()).contains(at))
            return {index.row(), i};
    return {-1, -1};
}

void AweShowList::openGallery(const QStringList &urls, int index)
{
    // The signal goes out before the gallery opens, so listeners hear of the request first.
    emit galleryRequested(urls, index);
    GalleryWidget::open(urls, index);
}

void AweShowList::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    // Texts wrap and pictures share the width: the rows' heights follow it.
    scheduleDelayedItemsLayout();
}

void AweShowList::mouseMoveEvent(QMouseEvent *event)
{
    QListView::mouseMoveEvent(event);
    const bool overPicture = pictureAt(event->position().toPoint()).first >= 0;
    viewport()->setCursor(overPicture ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void AweShowList::mousePressEvent(QMouseEvent *event)
{
    // Only a left press on a picture is kept; any other press stores {-1, -1}, which the release
    // check never accepts.
    m_pressed = event->button() == Qt::LeftButton ? pictureAt(event->position().toPoint()) : std::pair{-1, -1};
    QListView::mousePressEvent(event);
}

void AweShowList::mouseReleaseEvent(QMouseEvent *event)
{
    QListView::mouseReleaseEvent(event);
    const std::pair<int, int> released = pictureAt(event->position().toPoint());
    // The release has to land on the same picture as the press, so dragging off a picture opens
    // nothing.
    if (event->button() == Qt::LeftButton && released.first >= 0 && released == m_pressed) {
        // The picture alone, as a tap on one picture of an answer shows it.
        const QString url =
            m_model->index(released.first, 0).data(AweShowModel::PicturesRole).toStringList().at(released.second);
        openGallery({url}, 0);
    }
    // Cleared after every release, so a later release cannot reuse this press.
    m_pressed = {-1, -1};
}

void AweShowList::keyPressEvent(QKeyEvent *event)
{
    // Enter opens every picture of the current row, starting from the first; a row without
    // pictures passes the key on to QListView.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
        const QStringList urls = currentIndex().data(AweShowModel::PicturesRole).toStringList();
        if (!urls.isEmpty()) {
            openGallery(urls, 0);
            event->accept();
            return;
        }
    }
    QListView::keyPressEvent(event);
}
