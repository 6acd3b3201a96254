/*
 * Shows a scrollable tree whose rows, positions and animation state come from m_layout, built from
 * the controller's children. Mouse and keyboard input become hits or cursor moves, then handleTap
 * or handleExpand, which move the cursor by key, toggle a row's open state, start a 16 ms timer
 * and call the option callbacks. Each timer tick advances the layout's animations, lays the rows
 * out again and repaints until nothing moves. Anything that changes rows must be followed by
 * relayout(), because hit tests, lookups and painting all read m_layout.rows. Icon glyphs are
 * rendered once per code point, size, colour and pixel ratio and kept in m_glyphs.
 */
#include "controls/tree_view.h"

#include "controls/icon_widget.h"
#include "ui/app_theme.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollBar>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace {

constexpr uint kAdd = 0xe145;
constexpr uint kRemove = 0xe15b;
constexpr uint kArrowDropDown = 0xe5c5;
constexpr uint kArrowDownward = 0xe5db;
constexpr uint kExpandMore = 0xe5cf;

// Relative luminance (WCAG) of an sRGB colour.
double luminance(const QColor &c)
{
    // Each sRGB channel is linearised, small values by dividing by 12.92 and the rest on the 2.4
    // power curve, then weighted; white gives 1.0 and black 0.
    const auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

} // namespace

TreeView::TreeView(TreeViewController controller, Options options, QWidget *parent)
    : QAbstractScrollArea(parent), m_controller(std::move(controller)), m_options(std::move(options))
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    // m_clock times every animation, so it starts before anything reads elapsed().
    m_clock.start();
    m_layout.setTheme(m_options.theme);
    // The starting cursor is the selected key; if that node has no row, lookups of it give -1
    // until it does.
    if (m_controller.selectedKey)
        m_cursorKey = *m_controller.selectedKey;
    // Cached glyphs hold colours resolved from the theme, so a theme switch drops them and
    // repaints.
    connect(&AppTheme::instance(), &AppTheme::changed, this, [this] {
        m_glyphs.clear();
        viewport()->update();
    });
    relayout();
}

TreeView::~TreeView() = default;

void TreeView::setController(TreeViewController controller)
{
    // The old controller is kept so reconcile can compare old and new children and start their
    // animations at the current clock time.
    const TreeViewController old = std::exchange(m_controller, std::move(controller));
    m_layout.reconcile(old.children, m_controller.children, m_clock.elapsed());
    // The cursor follows the selection only when it changes to a non-empty key; otherwise the
    // keyboard cursor stays where it was.
    if (m_controller.selectedKey != old.selectedKey && m_controller.selectedKey && !m_controller.selectedKey->isEmpty())
        m_cursorKey = *m_controller.selectedKey;
    relayout();
    // The timer runs only when reconcile left something animating.
    if (m_layout.animating())
        startTicking();
    viewport()->update();
}

void TreeView::setTheme(const TreeViewTheme &theme)
{
    m_layout.setTheme(theme);
    // Glyph colours can come from the theme, so cached glyphs are dropped with it.
    m_glyphs.clear();
    relayout();
    viewport()->update();
}

void TreeView::skipAnimations()
{
    // Every animation jumps to its end, so the timer has nothing left to drive and the layout
    // shows the final state.
    m_layout.finishAnimations();
    m_timer.stop();
    relayout();
    viewport()->update();
}

QSize TreeView::sizeHint() const
{
    return {360, 400};
}

void TreeView::relayout()
{
    // Rows with their y, height and bottom, and contentHeight, all come from this call.
    m_layout.layout(m_controller.children, viewport()->width());
    QScrollBar *bar = verticalScrollBar();
    const int page = viewport()->height();
    // The range is content height minus one page, never below 0: content 1000 in a 400-pixel
    // viewport gives 0 to 600.
    bar->setRange(0, std::max(0, m_layout.contentHeight - page));
    bar->setPageStep(page);
    // One arrow-click scrolls by the first row's height, or 20 pixels when the tree is empty.
    bar->setSingleStep(m_layout.rows.isEmpty() ? 20 : m_layout.rows.first().height);
    // Rows may have moved under a still mouse, so the hover is taken again from the cursor
    // position, and cleared when the mouse is elsewhere.
    m_hover = underMouse() ? hitAt(viewport()->mapFromGlobal(QCursor::pos())) : Hit{};
}

// ---------------------------------------------------------------- lookup

int TreeView::rowAtY(int contentY) const
{
    const auto &rows = m_layout.rows;
    const auto it =
        std::partition_point(rows.cbegin(), rows.cend(), [contentY](const TreeRow &r) { return r.bottom <= contentY; });
    return int(it - rows.cbegin());
}

int TreeView::rowOfKey(const QString &key) const
{
    // An empty key never matches, not even a node whose key is empty.
    if (key.isEmpty())
        return -1;
    const auto &rows = m_layout.rows;
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].node->key == key)
            return i;
    return -1;
}

QRect TreeView::toViewport(const QRect &contentRect) const
{
    // Content y minus the scroll value gives viewport y.
    return contentRect.translated(0, -verticalScrollBar()->value());
}

TreeView::Hit TreeView::hitAt(const QPoint &pos) const
{
    // Converts to content coordinates, which the row geometry uses.
    const int y = pos.y() + verticalScrollBar()->value();
    const int index = rowAtY(y);
    // Nothing is hit past the last row, or when y lies above the found row's top.
    if (index >= m_layout.rows.size() || m_layout.rows[index].y > y)
        return {};
    const TreeRow &row = m_layout.rows[index];
    const QPoint content(pos.x(), y);
    // The expander is tested first, so it wins wherever it overlaps the label.
    if (m_layout.expanderRect(row).contains(content))
        return {index, Zone::expander};
    if (m_layout.labelRect(row, viewport()->width()).contains(content))
        return {index, Zone::label};
    // A hit outside both zones still names its row, which the context menu uses.
    return {index, Zone::none};
}

bool TreeView::isSelected(const TreeRow &row) const
{
    // A missing or empty selected key selects no row.
    return m_controller.selectedKey && !m_controller.selectedKey->isEmpty() &&
           *m_controller.selectedKey == row.node->key;
}

QStringList TreeView::visibleKeys() const
{
    QStringList keys;
    keys.reserve(m_layout.rows.size());
    for (const TreeRow &row : m_layout.rows)
        keys.append(row.node->key);
    return keys;
}

QRect TreeView::rowRect(const QString &key) const
{
    const int i = rowOfKey(key);
    if (i < 0)
        return {};
    const TreeRow &row = m_layout.rows[i];
    const int indent = m_layout.indentOf(row);
    // Spans from the row's indent to the right edge, and only as tall as its visible part, bottom
    // minus y.
    return toViewport(QRect(indent, row.y, viewport()->width() - indent, row.bottom - row.y));
}

QRect TreeView::labelRect(const QString &key) const
{
    const int i = rowOfKey(key);
    return i < 0 ? QRect() : toViewport(m_layout.labelRect(m_layout.rows[i], viewport()->width()));
}

QRect TreeView::expanderRect(const QString &key) const
{
    const int i = rowOfKey(key);
    return i < 0 ? QRect() : toViewport(m_layout.expanderRect(m_layout.rows[i]));
}

QRect TreeView::iconRect(const QString &key) const
{
    const int i = rowOfKey(key);
    return i < 0 ? QRect() : toViewport(m_layout.iconRect(m_layout.rows[i]));
}

QRect TreeView::textRect(const QString &key) const
{
    const int i = rowOfKey(key);
    return i < 0 ? QRect() : toViewport(m_layout.textRect(m_layout.rows[i], viewport()->width()));
}

bool TreeView::isOpen(const QString &key) const
{
    const int i = rowOfKey(key);
    // False for any key without a row in the current layout.
    return i >= 0 && m_layout.rows[i].state->isOpen;
}

QString TreeView::currentKey() const
{
    // Empty when the cursor's node has no row; m_cursorKey itself is kept, so the cursor returns
    // if the row does.
    return rowOfKey(m_cursorKey) >= 0 ? m_cursorKey : QString();
}

// ---------------------------------------------------------------- actions

void TreeView::tapLabel(int row)
{
    const Node &node = *m_layout.rows[row].node;
    // Leaves select; parents open or close instead, unless allowParentSelect lets a single tap
    // select them too.
    if (!node.isParent() || m_options.allowParentSelect)
        handleTap(row);
    else
        handleExpand(row);
}

void TreeView::doubleTapLabel(int row)
{
    // Only parents with double taps get here; the double tap itself has no further effect.
    if (m_options.allowParentSelect)
        handleExpand(row);
}

void TreeView::handleTap(int row)
{
    // The key is copied because the callback below may change the tree.
    const QString key = m_layout.rows[row].node->key;
    setCursorRow(row);
    if (m_options.onNodeTap) {
        // The callback is copied, so it stays alive for the whole call even if the stored one is
        // replaced during it.
        const auto onTap = m_options.onNodeTap;
        onTap(key);
    }
}

void TreeView::handleExpand(int row)
{
    const TreeRow &r = m_layout.rows[row];
    const QString key = r.node->key;
    // A reference into the layout, so the toggle lasts across relayouts.
    TreeRowState &state = *r.state;
    state.isOpen = !state.isOpen;
    const bool open = state.isOpen;
    // Starts the row's height animation towards the new state, timed from m_clock.
    state.height.run(open ? 1 : -1, m_clock.elapsed());
    if (!open) {
        // The cursor inside a closing column goes to its parent.
        const int cursor = rowOfKey(m_cursorKey);
        // Rows still hold the closing parent's children, because relayout comes later: the rows
        // after it with greater depth are its descendants, and a cursor among them moves to the
        // parent.
        for (int i = row + 1; i < m_layout.rows.size() && m_layout.rows[i].depth > r.depth; ++i)
            if (i == cursor) {
                m_cursorKey = key;
                break;
            }
    }
    relayout();
    // Ticks redraw the animation frames until the layout reports them done.
    startTicking();
    viewport()->update();
    if (m_options.onNodeExpand) {
        const auto onExpand = m_options.onNodeExpand;
        // Called after relayout, so the callback sees the new layout.
        onExpand(key, open);
    }
}

void TreeView::setCursorRow(int row)
{
    // Out-of-range rows are ignored, which lets callers pass computed indexes without checking.
    if (row < 0 || row >= m_layout.rows.size())
        return;
    m_cursorKey = m_layout.rows[row].node->key;
    ensureRowVisible(row);
    viewport()->update();
}

void TreeView::ensureRowVisible(int row)
{
    const TreeRow &r = m_layout.rows[row];
    QScrollBar *bar = verticalScrollBar();
    const int page = viewport()->height();
    // Scrolls only as far as needed: a row at 500, 20 high, with scroll 400 and a 100-pixel page
    // ends at 520, past 500, so the scroll becomes 420.
    if (r.y < bar->value())
        bar->setValue(r.y);
    else if (r.y + r.height > bar->value() + page)
        bar->setValue(r.y + r.height - page);
}

void TreeView::startTicking()
{
    // A 16 ms interval gives about 60 frames a second; a running timer is kept rather than
    // restarted.
    if (!m_timer.isActive())
        m_timer.start(16, Qt::PreciseTimer, this);
}

// ---------------------------------------------------------------- events

void TreeView::timerEvent(QTimerEvent *event)
{
    // Timers other than the animation timer go to the base class.
    if (event->timerId() != m_timer.timerId()) {
        QAbstractScrollArea::timerEvent(event);
        return;
    }
    // One last relayout and repaint still run on the tick that finishes, so the final frame is
    // drawn.
    if (!m_layout.tick(m_clock.elapsed()))
        m_timer.stop();
    relayout();
    viewport()->update();
}

void TreeView::resizeEvent(QResizeEvent *event)
{
    // The base class runs first so the viewport already has its new size when relayout reads it.
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void TreeView::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // Text measures depend on the font and style, so cached ones are dropped before laying out
        // again.
        m_layout.clearMeasures();
        relayout();
    }
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        m_glyphs.clear();
}

bool TreeView::viewportEvent(QEvent *event)
{
    // Leaving the viewport clears the hover, because no move event follows that would clear it.
    if (event->type() == QEvent::Leave) {
        m_hover = {};
        viewport()->unsetCursor();
        viewport()->update();
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void TreeView::mouseMoveEvent(QMouseEvent *event)
{
    const Hit hit = hitAt(event->position().toPoint());
    // Only a change of row or zone repaints and updates the pointer shape.
    if (hit.row != m_hover.row || hit.zone != m_hover.zone) {
        m_hover = hit;
        if (hit.zone == Zone::none)
            viewport()->unsetCursor();
        else
            viewport()->setCursor(Qt::PointingHandCursor);
        viewport()->update();
    }
    QAbstractScrollArea::mouseMoveEvent(event);
}

void TreeView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    // A press only records what it hit; the action waits for the release. A press on a label or
    // expander moves the cursor there at once.
    m_pressed = hitAt(event->position().toPoint());
    m_pressWasDoubleTap = false;
    // The key is kept as well as the index, because rows can shift between press and release while
    // animations relayout.
    m_pressedKey = m_pressed.row >= 0 ? m_layout.rows[m_pressed.row].node->key : QString();
    if (m_pressed.zone != Zone::none) {
        m_cursorKey = m_pressedKey;
        viewport()->update();
    }
}

void TreeView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const Hit hit = hitAt(event->position().toPoint());
    // A double tap counts only as a left double click on a parent's label with
    // supportParentDoubleTap set.
    const bool doubleTap = event->button() == Qt::LeftButton && hit.zone == Zone::label &&
                           m_options.supportParentDoubleTap && m_layout.rows[hit.row].node->isParent();
    if (!doubleTap) {
        // Without a double tap there, the second click is a tap of its own.
        mousePressEvent(event);
        return;
    }
    m_pressed = hit;
    m_pressedKey = m_layout.rows[hit.row].node->key;
    // Marks this press so the coming release does nothing.
    m_pressWasDoubleTap = true;
    doubleTapLabel(hit.row);
}

void TreeView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    // Press state is cleared before any return, so a later release never reuses it.
    const Hit pressed = std::exchange(m_pressed, Hit{});
    const QString pressedKey = std::exchange(m_pressedKey, QString());
    viewport()->update();
    if (pressed.zone == Zone::none || std::exchange(m_pressWasDoubleTap, false))
        return;
    const Hit hit = hitAt(event->position().toPoint());
    // Zones are compared first: pressed.zone is not none here, so an equal zone proves hit.row is
    // valid before rows is indexed. The key check cancels a release over another node, even one
    // that slid into the same index.
    if (hit.zone != pressed.zone || m_layout.rows[hit.row].node->key != pressedKey)
        return;
    if (hit.zone == Zone::expander)
        handleExpand(hit.row);
    else
        tapLabel(hit.row);
}

void TreeView::keyPressEvent(QKeyEvent *event)
{
    const auto &rows = m_layout.rows;
    const int last = int(rows.size()) - 1;
    int cursor = rowOfKey(m_cursorKey);
    const int key = event->key();
    const bool moves = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Home || key == Qt::Key_End ||
                       key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_Left ||
                       key == Qt::Key_Right || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
    // Only navigation and activation keys are handled, and not with Ctrl, Alt or Meta; other keys
    // go to the base class.
    if (!moves || event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    // Accepted even on an empty tree, so these keys don't reach the base class.
    event->accept();
    if (rows.isEmpty())
        return;
    if (cursor < 0) {
        // Without a cursor, it starts on the selected row, or the first one; the arrows and the
        // keys that act only put it there.
        const int selected = m_controller.selectedKey ? rowOfKey(*m_controller.selectedKey) : -1;
        cursor = selected >= 0 ? selected : 0;
        if (key != Qt::Key_Home && key != Qt::Key_End && key != Qt::Key_PageUp && key != Qt::Key_PageDown) {
            setCursorRow(cursor);
            return;
        }
    }
    const TreeRow &row = rows[cursor];
    // At least 1 pixel, so page moves still have a height to work with in a collapsed viewport.
    const int page = std::max(1, viewport()->height());
    switch (key) {
    case Qt::Key_Up:
        setCursorRow(std::max(0, cursor - 1));
        break;
    case Qt::Key_Down:
        setCursorRow(std::min(last, cursor + 1));
        break;
    case Qt::Key_Home:
        setCursorRow(0);
        break;
    case Qt::Key_End:
        setCursorRow(last);
        break;
    case Qt::Key_PageUp:
        // The target row sits one page above the cursor row's bottom: row at 400, 20 high, page
        // 100 looks at y 320; min keeps it from moving down.
        setCursorRow(std::min(cursor, rowAtY(std::max(0, row.y - page + row.height))));
        break;
    case Qt::Key_PageDown:
        // The row before the one at one page below the cursor row's top: row at 400, page 100,
        // takes the row before the one at 500; max keeps it from moving up.
        setCursorRow(std::max(cursor, std::min(last, rowAtY(row.y + page) - 1)));
        break;
    case Qt::Key_Right:
        if (row.node->isParent() && !row.state->isOpen)
            handleExpand(cursor);
        else if (cursor < last && rows[cursor + 1].parentRow == cursor)
            setCursorRow(cursor + 1);
        break;
    case Qt::Key_Left:
        if (row.node->isParent() && row.state->isOpen)
            handleExpand(cursor);
        else if (row.parentRow >= 0)
            setCursorRow(row.parentRow);
        break;
    default: // Enter, Return, Space
        // Acts like a click on the label, so it selects or toggles by the same rules.
        tapLabel(cursor);
        break;
    }
}

void TreeView::contextMenuEvent(QContextMenuEvent *event)
{
    if (!m_options.onNodeMenu) {
        QAbstractScrollArea::contextMenuEvent(event);
        return;
    }
    event->accept();
    QString key;
    QPoint pos;
    if (event->reason() == QContextMenuEvent::Mouse) {
        // Sent to the viewport, in its coordinates.
        pos = event->pos();
        const Hit hit = hitAt(pos);
        if (hit.row >= 0) {
            key = m_layout.rows[hit.row].node->key;
            m_cursorKey = key;
            viewport()->update();
        }
    } else {
        // Keyboard menus target the cursor row, else the selected row.
        int row = rowOfKey(m_cursorKey);
        if (row < 0 && m_controller.selectedKey)
            row = rowOfKey(*m_controller.selectedKey);
        if (row >= 0) {
            setCursorRow(row);
            key = m_layout.rows[row].node->key;
            const QRect label = toViewport(m_layout.labelRect(m_layout.rows[row], viewport()->width()));
            // Anchored 8 pixels into the label on its bottom edge, in viewport coordinates like
            // the mouse case.
            pos = QPoint(label.left() + 8, label.bottom());
        }
    }
    const auto onMenu = m_options.onNodeMenu;
    // Runs even when no row was found, with an empty key and, from the keyboard, a default point.
    onMenu(key, pos);
}

void TreeView::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    // The focus ring is drawn only while focused, so focus changes repaint.
    viewport()->update();
}

void TreeView::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

// ---------------------------------------------------------------- painting

QPixmap TreeView::glyph(uint codePoint, int pixelSize, const QColor &color)
{
    const qreal dpr = devicePixelRatioF();
    // The key joins code point, size, colour and pixel ratio, so each combination is rendered
    // once.
    const QString key = QStringLiteral("%1/%2/%3/%4").arg(codePoint).arg(pixelSize).arg(color.rgba()).arg(dpr);
    auto it = m_glyphs.constFind(key);
    if (it != m_glyphs.cend())
        return *it;
    // Past 256 entries the whole cache is dropped rather than trimmed one entry at a time.
    if (m_glyphs.size() > 256)
        m_glyphs.clear();
    const QString text = QString::fromUcs4(reinterpret_cast<const char32_t *>(&codePoint), 1);
    return *m_glyphs.insert(key, IconWidget::render(IconWidgetType::icon, text, pixelSize, color, dpr));
}

void TreeView::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    const int top = verticalScrollBar()->value();
    const int bottom = top + viewport()->height();
    const auto &rows = m_layout.rows;
    // Paints only rows that reach into the viewport: from the first row whose bottom lies below
    // top to the last that starts above bottom.
    for (int i = rowAtY(top); i < rows.size() && rows[i].y < bottom; ++i)
        paintRow(p, rows[i], i);
}

void TreeView::paintRow(QPainter &p, const TreeRow &row, int index)
{
    const TreeViewTheme &theme = m_layout.theme();
    const int width = viewport()->width();
    const int indent = m_layout.indentOf(row);
    const QRect box = toViewport(QRect(indent, row.y, width - indent, row.height));
    // A row is clipped while its visible part, bottom minus y, is shorter than its full height, so
    // drawing stops at bottom.
    const bool clipped = row.bottom < row.y + row.height;
    if (clipped) {
        p.save();
        p.setClipRect(toViewport(QRect(0, row.y, width, row.bottom - row.y)));
    }
    const bool selected = isSelected(row);
    // Selected rows take onPrimary on the primary fill; other rows use onSurface.
    const QColor ink = selected ? theme.scheme.onPrimary.resolve() : AppColors::onSurface();
    if (selected)
        p.fillRect(box, theme.scheme.primary.resolve());

    // Tap feedback on the label, and the keyboard cursor while focused.
    const QRect label = toViewport(m_layout.labelRect(row, width));
    const bool pressed = m_pressed.row == index && m_pressed.zone == Zone::label;
    const bool hovered = m_hover.row == index && m_hover.zone == Zone::label;
    if (pressed || hovered) {
        QColor tint = ink;
        // The label is tinted in the ink colour, 16% opaque while pressed and 7% while hovered.
        tint.setAlphaF(pressed ? 0.16f : 0.07f);
        p.fillRect(label, tint);
    }
    if (hasFocus() && row.node->key == m_cursorKey) {
        QColor ring = selected ? ink : theme.scheme.primary.resolve();
        ring.setAlphaF(0.8f);
        p.setPen(QPen(ring, 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        // The half-pixel inset keeps the 1-pixel ring on whole pixels inside the box.
        p.drawRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5));
    }

    const QRect expander = m_layout.expanderRect(row);
    if (!expander.isEmpty())
        paintExpander(p, row, toViewport(expander));

    const int iconSize = theme.iconStyle.size;
    const QRect iconBox = toViewport(m_layout.iconRect(row));
    const QColor iconColor = selected ? ink : theme.iconStyle.color.resolve();
    // The glyph is centred in the icon box: a 24-pixel glyph in a 40-pixel box starts 8 pixels in.
    p.drawPixmap(QPoint(iconBox.x() + (iconBox.width() - iconSize) / 2, iconBox.y() + (iconBox.height() - iconSize) / 2),
                 glyph(row.node->icon, iconSize, iconColor));

    p.setFont(m_layout.fontOf(*row.node));
    p.setPen(ink);
    const QRect text = toViewport(m_layout.textRect(row, width));
    // One line is drawn without wrapping; more lines wrap at words, or anywhere when a word
    // doesn't fit.
    if (row.lines <= 1) {
        p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, row.node->label);
    } else {
        QTextOption option(Qt::AlignLeft | Qt::AlignVCenter);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        p.drawText(QRectF(text), row.node->label, option);
    }
    if (clipped)
        p.restore();
}

void TreeView::paintExpander(QPainter &p, const TreeRow &row, const QRect &box)
{
    const ExpanderThemeData &e = m_layout.theme().expander;
    const QColor color = e.color.resolve();
    QColor iconColor = color;
    // Inset by half the 0.75 pen width so the outline stays inside the box.
    const QRectF shape = QRectF(box).adjusted(0.375, 0.375, -0.375, -0.375);
    p.save();
    switch (e.shape) {
    case ExpanderModifier::none:
        break;
    case ExpanderModifier::filledCircle:
    case ExpanderModifier::filledSquare:
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        if (e.shape == ExpanderModifier::filledCircle)
            p.drawEllipse(QRectF(box));
        else
            p.drawRect(box);
        // Filled shapes get black icons on light colours and white ones on dark, judged by
        // luminance above 0.6.
        iconColor = luminance(color) > 0.6 ? QColor(Qt::black) : QColor(Qt::white);
        break;
    case ExpanderModifier::outlinedCircle:
    case ExpanderModifier::outlinedSquare:
        p.setPen(QPen(color, 0.75));
        p.setBrush(Qt::NoBrush);
        if (e.shape == ExpanderModifier::outlinedCircle)
            p.drawEllipse(shape);
        else
            p.drawRect(shape);
        break;
    }

    uint icon = kAdd;
    int size = e.size;
    qreal angle = 0;
    switch (e.expanderType) {
    case ExpanderType::none:
        // The shape is still drawn, but no icon; the painter is restored before returning.
        p.restore();
        return;
    case ExpanderType::plusMinus:
        // Plus-minus swaps its glyph with the node's expanded flag and never rotates.
        icon = row.node->expanded ? kRemove : kAdd;
        break;
    case ExpanderType::dropTriangle:
        icon = kArrowDropDown;
        break;
    case ExpanderType::downArrow:
        icon = kArrowDownward;
        if (size > 20)
            size -= 8;
        break;
    case ExpanderType::expandMore:
        icon = kExpandMore;
        break;
    }
    if (e.expanderType != ExpanderType::plusMinus)
        angle = -90.0 * row.state->turn.value;
    const QPointF centre = QRectF(box).center();
    // Rotating about the box centre keeps the glyph in place while it turns.
    p.translate(centre);
    p.rotate(angle);
    p.drawPixmap(QPointF(-size / 2.0, -size / 2.0), glyph(icon, size, iconColor));
    p.restore();
}
