/*
 * Previews how a question will look to the person filling it in, without taking any answer. Each
 * kind gets its own layout. A choice question lists its options as radio rows, drawn by
 * OptionDelegate from AweOptionsModel. An indicator puts its title, an empty box, its unit and its
 * range on one row, and a text question gets a large empty box. A picture question shows a
 * placeholder image. Once shown, the widget watches its window's resize events through an event
 * filter, and fitToWindow() narrows the titles and boxes to the window's width.
 */
#include "components/awe_view_widget.h"

#include "controls/check_widget.h"
#include "controls/image_widget.h"
#include "controls/text_widget.h"
#include "ui/app_theme.h"
#include "utils/text_quote.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// An empty outlined box standing for an input the filling user will have.
class InputBox final : public QWidget {
public:
    InputBox(int width, int height)
    {
        setObjectName(QStringLiteral("awe_view_box"));
        setFixedSize(width, height);
    }

    // Up to this wide, narrower when the window leaves less room.
    void setWidthLimit(int width)
    {
        // The minimum is 40 or the limit if that is smaller, so a limit of 30 fixes the box at 30
        // wide; Expanding lets it grow up to the maximum.
        setMinimumWidth(qMin(40, width));
        setMaximumWidth(width);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(AppColors::outline(), 1));
        p.setBrush(Qt::NoBrush);
        // The half-pixel inset puts the 1-pixel outline on whole pixels inside the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    }
};

// A radio button per option, as RadioWidget draws one: the ring, 6 apart, the label.
class OptionDelegate final : public QStyledItemDelegate {
public:
    explicit OptionDelegate(QListView *view) : QStyledItemDelegate(view), m_view(view) {}

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        // Every row is kOptionHeight tall and as wide as the viewport, which setUniformItemSizes
        // depends on.
        return QSize(m_view->viewport()->width(), AweViewWidget::kOptionHeight);
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QRect r = option.rect;
        // The 18-pixel ring sits 3 in from the left and is centred on the row.
        const QRectF ring(r.left() + 3, r.center().y() - 8.5, 18, 18);
        paintRadioMark(*p, ring, index.data(AweOptionsModel::SelectedRole).toBool());
        p->save();
        const QFont font = AppTextStyles::font(15, 500);
        p->setFont(font);
        p->setPen(AppColors::onSurface());
        // The label starts after a 2-pixel margin, the 20-pixel mark and a 6-pixel gap, and is
        // elided to the space left.
        const QRect label = r.adjusted(2 + 20 + 6, 0, -2, 0);
        p->drawText(label, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    QFontMetrics(font).elidedText(index.data().toString(), Qt::ElideRight, label.width()));
        p->restore();
    }

private:
    QListView *m_view;
};

TextWidget *text(const QString &value, const QString &name)
{
    auto *t = new TextWidget(value, 15, 500);
    t->setObjectName(name);
    return t;
}

} // namespace

AweOptionsModel::AweOptionsModel(const QList<AweOptx> &opts, QObject *parent)
    : QAbstractListModel(parent), m_opts(opts),
      m_group(opts.isEmpty() ? QString() : opts.first().op.value_or(QString()))
{
}

int AweOptionsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_opts.size());
}

QVariant AweOptionsModel::data(const QModelIndex &index, int role) const
{
    // Rows past the end of the list give an empty value.
    if (!index.isValid() || index.row() >= m_opts.size())
        return {};
    const AweOptx &opt = m_opts.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return TextQuote::quote(opt.title.value_or(QString()));
    case ValueRole:
        return opt.op.value_or(QString());
    case SelectedRole:
        return opt.op.value_or(QString()) == m_group;
    default:
        return {};
    }
}

AweViewWidget::AweViewWidget(const AweModel *awe, QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // A null record leaves an empty column, and nothing else is built.
    if (!awe)
        return;
    m_kind = awe->tp;
    switch (awe->tp) {
    case kAweChoice: {
        m_title = text(awe->title, QStringLiteral("awe_view_title"));
        column->addWidget(m_title);
        column->addSpacing(5);
        m_options = new QListView;
        m_options->setObjectName(QStringLiteral("awe_view_options"));
        m_options->setModel(new AweOptionsModel(awe->opts.value_or(QList<AweOptx>()), m_options));
        m_options->setItemDelegate(new OptionDelegate(m_options));
        m_options->setUniformItemSizes(true);
        m_options->setSelectionMode(QAbstractItemView::NoSelection);
        m_options->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_options->setFocusPolicy(Qt::NoFocus);
        m_options->setFrameShape(QFrame::NoFrame);
        m_options->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_options->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        m_options->setResizeMode(QListView::Adjust);
        m_options->viewport()->setAutoFillBackground(false);
        m_options->setStyleSheet(QStringLiteral("QListView#awe_view_options { background: transparent; }"));
        // At most kOptionRows rows are visible at once; the rest scroll within the fixed height.
        const int rows = qMin(m_options->model()->rowCount(), kOptionRows);
        m_options->setFixedHeight(rows * kOptionHeight);
        connect(&AppTheme::instance(), &AppTheme::changed, m_options->viewport(), qOverload<>(&QWidget::update));
        column->addWidget(m_options);
        // With no options the list is hidden and takes no room, though the spacing above it stays.
        if (rows == 0)
            m_options->hide();
        break;
    }
    case kAweIndicator: {
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        m_title = text(awe->title, QStringLiteral("awe_view_title"));
        m_box = new InputBox(60, 32);
        m_unit = text(awe->unit.value_or(QString()), QStringLiteral("awe_view_unit"));
        row->addWidget(m_title);
        row->addWidget(m_box);
        row->addWidget(m_unit);
        const QString range = awe->range.value_or(QString());
        // The range appears in square brackets, and only when it is set.
        if (!range.isEmpty()) {
            m_range = text(QStringLiteral("[") + range + QStringLiteral("]"), QStringLiteral("awe_view_range"));
            row->addWidget(m_range);
        }
        row->addStretch();
        column->addLayout(row);
        break;
    }
    case kAweText:
        m_title = text(awe->title, QStringLiteral("awe_view_title"));
        column->addWidget(m_title);
        column->addSpacing(5);
        // Starts at 400 by 100; fitToWindow() then lets it shrink with the window.
        m_box = new InputBox(400, 100);
        column->addWidget(m_box);
        break;
    case kAwePicture: {
        m_title = text(awe->title, QStringLiteral("awe_view_title"));
        column->addWidget(m_title);
        column->addSpacing(5);
        auto *picture = new ImageWidget(QStringLiteral("assets/images/holder.png"), ImageWidgetType::asset);
        picture->setObjectName(QStringLiteral("awe_view_picture"));
        picture->setBoxSize(330, 220).setFit(ImageFit::contain).setRadius(0);
        m_picture = picture;
        column->addWidget(picture, 0, Qt::AlignLeft);
        break;
    }
    default:
        break;
    }
}

void AweViewWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The window can change when the widget is reparented, so on each show the filter moves from
    // the old window to the new one.
    if (m_window != window()) {
        if (m_window)
            m_window->removeEventFilter(this);
        m_window = window();
        m_window->installEventFilter(this);
    }
    // Fits at once, because the window may already have its size before any resize arrives.
    fitToWindow();
}

bool AweViewWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Resize)
        fitToWindow();
    // The event is never consumed; the window still gets it.
    return QWidget::eventFilter(watched, event);
}

void AweViewWidget::fitToWindow()
{
    const int windowWidth = window()->width();
    // Wide parts get the window width less 80, and never less than 40: an 800-wide window gives
    // 720.
    const int wide = qMax(40, windowWidth - 80);
    if (m_kind == kAweIndicator) {
        // An indicator's title and unit may each take up to a quarter of the window and its range
        // up to half, never less than 20.
        m_title->setMaximumWidth(qMax(20, windowWidth / 4));
        m_unit->setMaximumWidth(qMax(20, windowWidth / 4));
        if (m_range)
            m_range->setMaximumWidth(qMax(20, windowWidth / 2));
    } else if (m_title) {
        m_title->setMaximumWidth(wide);
    }
    // Only a text question's box follows the window; an indicator's box keeps its fixed 60 width.
    if (m_kind == kAweText && m_box)
        static_cast<InputBox *>(m_box)->setWidthLimit(wide);
}
