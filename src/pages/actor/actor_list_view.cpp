#include "pages/actor/actor_list_view.h"

#include "controls/avatar_widget.h"
#include "controls/image_widget.h"
#include "controls/theme_color.h"
#include "controls/view_pictures.h"
#include "i18n/fixed_texts.h"
#include "models/logo_info.h"
#include "ui/app_theme.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>

namespace {

constexpr int kPad = 12;
constexpr int kAvatar = 52;
constexpr int kNickWidth = 100;
constexpr int kAcctWidth = 120;
constexpr int kDelete = 36;
constexpr int kChipIcon = 16;
constexpr int kChipGap = 7;
constexpr int kChipLine = 26;
constexpr int kRadius = 6;

QFont nickFont()
{
    return AppTextStyles::font(15, 500);
}
QFont acctFont()
{
    return AppTextStyles::font(14, 400);
}
QFont chipFont()
{
    return AppTextStyles::font(14, 400);
}

// Where one chip goes, and its text.
struct Chip {
    QRect rect;
    QString text;
};

// The parts of a row inside its card (the row's rect less the gap under it).
struct RowGeometry {
    QRect card;
    QRect avatar;
    QRect nick;
    QRect acct;
    QRect chipsArea;
    QList<Chip> chips;
    QRect warning;
    QRect remove;
    int height = 0; // of the card

    RowGeometry(const QRect &top, const ActorRow &row)
    {
        const int left = top.left() + kPad;
        // Chips start after the pad, avatar, nickname and account columns with their gaps: for
        // top.left() 0 that is 12+52+12+100+8+120+12 = 316.
        const int chipsLeft = left + kAvatar + 12 + kNickWidth + 8 + kAcctWidth + 12;
        const int chipsRight = top.right() - kPad - kDelete - 12;
        // For a viewport 800 wide the chips get 739 - 316 = 423; the floor of 80 keeps the width
        // positive in a very narrow view.
        const int chipsWidth = qMax(80, chipsRight - chipsLeft);
        const QFontMetrics fm(chipFont());
        int x = 0;
        int line = 0;
        for (QelMods mod : row.chips) {
            const QString text = fixedText(QelModsInfo::label(mod));
            const int w = kChipIcon + 4 + fm.horizontalAdvance(text);
            // The x > 0 test keeps a chip wider than the area alone on its own line instead of
            // leaving an empty line before it. Positions here are relative to the chips area and
            // are moved into place below.
            if (x > 0 && x + w > chipsWidth) {
                x = 0;
                ++line;
            }
            chips << Chip{QRect(x, line * kChipLine, w, kChipLine), text};
            x += w + kChipGap;
        }
        if (row.malformed) {
            const QString text = fixedText("权限串格式有误");
            const int w = fm.horizontalAdvance(text);
            if (x > 0 && x + w > chipsWidth) {
                x = 0;
                ++line;
            }
            // The warning follows the last chip by the same wrapping rule, but has no icon.
            warning = QRect(x, line * kChipLine, w, kChipLine);
        }
        const int lines = row.chips.isEmpty() && !row.malformed ? 1 : line + 1;
        // A card is at least as tall as the avatar plus 10 above and below: one or two chip lines
        // give 52 + 20 = 72, three give 78 + 20 = 98.
        height = qMax(kAvatar, lines * kChipLine) + 2 * 10;
        card = QRect(top.left(), top.top(), top.width(), height);
        // The avatar, the chips block and the delete button are all centred on this middle line.
        const int middle = card.top() + height / 2;
        avatar = QRect(left, middle - kAvatar / 2, kAvatar, kAvatar);
        nick = QRect(avatar.right() + 13, card.top(), kNickWidth, height);
        acct = QRect(nick.right() + 9, card.top(), kAcctWidth, height);
        chipsArea = QRect(chipsLeft, middle - lines * kChipLine / 2, chipsWidth, lines * kChipLine);
        for (Chip &c : chips)
            c.rect.translate(chipsArea.topLeft());
        warning.translate(chipsArea.topLeft());
        // The + 1 makes up for QRect::right being inclusive, so the button ends kPad short of the
        // card's right edge.
        remove = QRect(card.right() - kPad - kDelete + 1, middle - kDelete / 2, kDelete, kDelete);
    }
};

class ActorRowDelegate final : public QStyledItemDelegate {
public:
    explicit ActorRowDelegate(ActorListView *view) : QStyledItemDelegate(view), m_view(view) {}

    // The height is measured against the viewport's width with a zero-height top, and kGap is
    // added so the rows stand 8 apart.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        const ActorRow *row = m_view->actors()->row(index.row());
        if (!row)
            return {};
        const int width = m_view->viewport()->width();
        const RowGeometry g(QRect(0, 0, width, 0), *row);
        return QSize(width, g.height + ActorListView::kGap);
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const ActorRow *row = m_view->actors()->row(index.row());
        if (!row)
            return;
        // option.rect includes the gap, but RowGeometry sizes the card from its content alone, so
        // the gap stays unpainted below the card.
        const RowGeometry g(option.rect, *row);
        p->save();
        p->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);

        // The hover state needs WA_Hover on the viewport; the thick ring marks the current row
        // only while the view has focus.
        const bool hot = option.state & QStyle::State_MouseOver;
        const bool current = m_view->hasFocus() && m_view->currentIndex() == index;
        QPainterPath card;
        card.addRoundedRect(QRectF(g.card).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
        p->fillPath(card, hot ? ThemeColor(ColorRole::primary, 0.06).resolve() : ThemeColor::of(ColorRole::surface));
        p->setPen(QPen(current ? ThemeColor::of(ColorRole::primary) : ThemeColor::of(ColorRole::outlineVariant),
                       current ? 2 : 1));
        p->drawPath(card);

        // The member's picture.
        const QString url = LogoInfo(QelOss::user, row->uid).url();
        // The picture is asked for at device pixels so it stays sharp on scaled screens; a null
        // image means not loaded yet or failed.
        QImage picture = m_view->pictures()->picture(url, g.avatar.size() * m_view->devicePixelRatioF());
        if (picture.isNull())
            picture = m_view->pictures()->state(url) == ViewPictures::State::failed ? m_failed : m_loading;
        QPainterPath clip;
        clip.addRoundedRect(QRectF(g.avatar), 4, 4);
        p->save();
        p->setClipPath(clip);
        paintImage(*p, g.avatar, picture, ImageFit::fill);
        p->restore();

        p->setPen(ThemeColor::of(ColorRole::onSurface));
        p->setFont(nickFont());
        p->drawText(g.nick, Qt::AlignVCenter | Qt::AlignLeft,
                    QFontMetrics(nickFont()).elidedText(row->nick, Qt::ElideRight, g.nick.width()));
        p->setPen(ThemeColor::of(ColorRole::outline));
        p->setFont(acctFont());
        p->drawText(g.acct, Qt::AlignVCenter | Qt::AlignLeft,
                    QFontMetrics(acctFont()).elidedText(row->acct, Qt::ElideRight, g.acct.width()));

        for (const Chip &c : g.chips) {
            const QRect icon(c.rect.left(), c.rect.center().y() - kChipIcon / 2, kChipIcon, kChipIcon);
            p->setFont(AppTextStyles::iconFont(kChipIcon));
            p->setPen(ThemeColor::of(ColorRole::primary));
            p->drawText(icon, Qt::AlignCenter, QStringLiteral("check_box"));
            p->setFont(chipFont());
            p->setPen(ThemeColor::of(ColorRole::onSurface));
            p->drawText(c.rect.adjusted(kChipIcon + 4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, c.text);
        }
        if (row->malformed) {
            p->setFont(chipFont());
            p->setPen(ThemeColor::of(ColorRole::error));
            p->drawText(g.warning, Qt::AlignVCenter | Qt::AlignLeft, fixedText("权限串格式有误"));
        }

        // The cursor is read at paint time, which is why viewportEvent repaints on every hover
        // move.
        const bool overDelete = hot && g.remove.contains(m_view->viewport()->mapFromGlobal(QCursor::pos()));
        if (overDelete) {
            p->setPen(Qt::NoPen);
            p->setBrush(ThemeColor(ColorRole::danger, 0.12).resolve());
            p->drawRoundedRect(QRectF(g.remove), 6, 6);
        }
        p->setFont(AppTextStyles::iconFont(22));
        p->setPen(ThemeColor::of(ColorRole::danger));
        p->drawText(g.remove, Qt::AlignCenter, QStringLiteral("delete"));
        p->restore();
    }

private:
    ActorListView *m_view;
    // The fallback images are loaded once per delegate and shared by all rows.
    QImage m_loading{AvatarWidget::kLoadingAsset};
    QImage m_failed{AvatarWidget::kUserFailedAsset};
};

} // namespace

int ActorListModel::rowCount(const QModelIndex &parent) const
{
    // The model is flat: a valid parent has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ActorListModel::data(const QModelIndex &index, int role) const
{
    // An invalid or out-of-range index gives an empty value for every role.
    const ActorRow *r = index.isValid() ? row(index.row()) : nullptr;
    if (!r)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return r->nick;
    case Qt::ToolTipRole:
        return r->acct;
    default:
        return {};
    }
}

const ActorRow *ActorListModel::row(int index) const
{
    return index >= 0 && index < m_rows.size() ? &m_rows[index] : nullptr;
}

void ActorListModel::setRows(const QList<ActorRow> &rows)
{
    // A full reset rather than row signals; the persistent m_pressed index becomes invalid with
    // it, so a press before a reload makes no click.
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

ActorListView::ActorListView(QWidget *parent)
    : QListView(parent), m_model(new ActorListModel(this)), m_pictures(new ViewPictures(this))
{
    setObjectName(QStringLiteral("actorList"));
    setModel(m_model);
    setItemDelegate(new ActorRowDelegate(this));
    setSelectionMode(QAbstractItemView::NoSelection);
    // Rows differ in height, so scrolling goes by pixel; Adjust lays the rows out again when the
    // view is resized.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setResizeMode(QListView::Adjust);
    setFrameShape(QFrame::NoFrame);
    // Mouse tracking and hover let the delegate see State_MouseOver and the cursor over the delete
    // button.
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    setViewportMargins(16, 12, 16, 4);
    viewport()->setAutoFillBackground(false);
    // With a transparent background and no auto-fill, the page's own background shows between the
    // cards.
    setStyleSheet(QStringLiteral("QListView#actorList { background: transparent; }"));
    // Theme colours are resolved while painting, so a theme change only needs a repaint.
    connect(&AppTheme::instance(), &AppTheme::changed, viewport(), qOverload<>(&QWidget::update));
}

QRect ActorListView::deleteButtonRect(int row) const
{
    const ActorRow *r = m_model->row(row);
    // The geometry is rebuilt from visualRect, the same rect the delegate paints into, so the hit
    // area matches the drawn button.
    return r ? RowGeometry(visualRect(m_model->index(row, 0)), *r).remove : QRect();
}

QRect ActorListView::chipsRect(int row) const
{
    const ActorRow *r = m_model->row(row);
    return r ? RowGeometry(visualRect(m_model->index(row, 0)), *r).chipsArea : QRect();
}

void ActorListView::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    // Chips wrap by the width: the rows' heights follow it.
    scheduleDelayedItemsLayout();
}

void ActorListView::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    // Only a left press is recorded; any other button clears the pressed row.
    m_pressed = event->button() == Qt::LeftButton ? indexAt(at) : QModelIndex();
    m_pressedDelete = m_pressed.isValid() && deleteButtonRect(m_pressed.row()).contains(at);
    QListView::mousePressEvent(event);
}

void ActorListView::mouseMoveEvent(QMouseEvent *event)
{
    QListView::mouseMoveEvent(event);
    viewport()->setCursor(indexAt(event->position().toPoint()).isValid() ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void ActorListView::mouseReleaseEvent(QMouseEvent *event)
{
    QListView::mouseReleaseEvent(event);
    const QPoint at = event->position().toPoint();
    const QModelIndex released = indexAt(at);
    // A click counts only when press and release are on the same row and both are inside or both
    // outside the delete button: pressing the button and releasing on the nickname emits nothing.
    if (event->button() == Qt::LeftButton && released.isValid() && released == m_pressed) {
        const bool onDelete = deleteButtonRect(released.row()).contains(at);
        if (onDelete && m_pressedDelete)
            emit deleteRequested(released.row());
        else if (!onDelete && !m_pressedDelete)
            emit tapped(released.row());
    }
    m_pressed = QModelIndex();
    m_pressedDelete = false;
}

void ActorListView::keyPressEvent(QKeyEvent *event)
{
    // Enter taps the current row and Delete reports it; every other key keeps QListView's own
    // handling.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
        emit tapped(currentIndex().row());
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Delete && currentIndex().isValid()) {
        emit deleteKeyPressed(currentIndex().row());
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

bool ActorListView::viewportEvent(QEvent *event)
{
    const bool handled = QListView::viewportEvent(event);
    if (event->type() == QEvent::HoverMove || event->type() == QEvent::HoverLeave)
        viewport()->update(); // the delete button's own highlight
    return handled;
}

void ActorListView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QListView::currentChanged(current, previous);
    // The focus ring follows the current row, so the old and new rows must be redrawn.
    viewport()->update();
}
