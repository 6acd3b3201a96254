/*
 * Keeps a tree of row states (an open flag, a child-column height animation and an expander turn
 * animation) that mirrors the node tree by position, and turns the nodes plus those states into a
 * flat list of rows with y positions. When the owner hands over new roots, reconcile compares the
 * old and new expanded flags and starts animations on the states the last layout left. tick
 * advances them against a clock, and layout rebuilds every row, clipping any column that is partly
 * open, so layout has to run again after each tick. Row heights come from label line counts,
 * measured with a cheap per-character estimate first and shaped only when that cannot decide.
 */
#include "controls/tree_view_layout.h"

#include <QTextLayout>

#include <algorithm>
#include <cmath>

void TreeAnimation::run(int dir, qint64 now)
{
    // Restarting from the current value lets a reversal part-way go back from where it stands.
    from = value;
    start = now;
    // Already at the target end it stays at rest: run(+1) at value 1 gives direction 0.
    direction = (dir > 0 && value < 1) || (dir < 0 && value > 0) ? dir : 0;
}

bool TreeAnimation::tick(qint64 now, int durationMs)
{
    if (direction == 0)
        return false;
    // Progress is linear in the elapsed time from the restart point. From 0.4 heading down with
    // 130 ms, 52 ms elapsed gives step 0.4 and value 0, so a half-finished move reverses in
    // proportionally less time. A zero duration jumps straight to the end.
    const double step = durationMs > 0 ? double(now - start) / durationMs : 1.0;
    value = std::clamp(from + direction * step, 0.0, 1.0);
    if ((direction > 0 && value >= 1) || (direction < 0 && value <= 0))
        direction = 0;
    return direction != 0;
}

TreeRowState TreeRowState::of(const Node &node)
{
    // A fresh state is at rest and matches the node: expanded gives height 1 and turn 0, collapsed
    // gives height 0 and turn 1.
    TreeRowState state;
    state.isOpen = node.expanded;
    state.height.value = node.expanded ? 1 : 0;
    state.turn.value = node.expanded ? 0 : 1;
    return state;
}

void TreeViewLayout::setTheme(const TreeViewTheme &theme)
{
    m_theme = theme;
    // Flutter's ease-in, which the expand animation follows.
    m_ease = QEasingCurve(QEasingCurve::BezierSpline);
    m_ease.addCubicBezierSegment(QPointF(0.42, 0), QPointF(1, 1), QPointF(1, 1));
    // Cached widths belong to the old fonts, so they are dropped.
    clearMeasures();
}

void TreeViewLayout::clearMeasures()
{
    m_leaf.reset(m_theme.leafLabelStyle.font());
    m_parent.reset(m_theme.parentStyle.font());
}

void TreeViewLayout::Measure::reset(const QFont &f)
{
    font = f;
    metrics = QFontMetricsF(f);
    // Both caches are tied to the font, so a new font empties them.
    charWidth.clear();
    width.clear();
}

qreal TreeViewLayout::Measure::estimate(const QString &text)
{
    qreal sum = 0;
    for (const QChar ch : text) {
        // Scripts whose characters keep their widths side by side; anything else is shaped.
        switch (ch.script()) {
        case QChar::Script_Common:
        case QChar::Script_Latin:
        case QChar::Script_Han:
        case QChar::Script_Hiragana:
        case QChar::Script_Katakana:
        case QChar::Script_Bopomofo:
        case QChar::Script_Greek:
        case QChar::Script_Cyrillic:
            break;
        default:
            return -1;
        }
        if (ch.isSurrogate())
            return -1;
        auto it = charWidth.constFind(ch.unicode());
        if (it == charWidth.cend())
            it = charWidth.insert(ch.unicode(), metrics.horizontalAdvance(ch));
        sum += *it;
    }
    return sum;
}

qreal TreeViewLayout::Measure::exact(const QString &text)
{
    auto it = width.constFind(text);
    if (it == width.cend()) {
        // Once past 100000 strings the whole cache is wiped rather than trimmed entry by entry.
        if (width.size() > 100000)
            width.clear();
        it = width.insert(text, metrics.horizontalAdvance(text));
    }
    return *it;
}

namespace {

void reconcileList(const QList<Node> &oldNodes, const QList<Node> &newNodes, QList<TreeRowState> &states, qint64 now)
{
    // Positions past the new node count lose their states. Positions beyond the old list or the
    // kept states get a fresh at-rest state from their node.
    if (states.size() > newNodes.size())
        states.resize(newNodes.size());
    for (qsizetype i = 0; i < newNodes.size(); ++i) {
        const Node &node = newNodes[i];
        if (i >= states.size() || i >= oldNodes.size()) {
            if (i < states.size())
                states[i] = TreeRowState::of(node);
            else
                states.append(TreeRowState::of(node));
            continue;
        }
        TreeRowState &state = states[i];
        const Node &old = oldNodes[i];
        if (old.expanded != node.expanded) {
            state.isOpen = node.expanded;
            // Opening drives height towards 1 and turn towards 0, since turn 0 means expanded.
            state.height.run(node.expanded ? 1 : -1, now);
            state.turn.run(node.expanded ? -1 : 1, now);
        }
        // Only a column that was laid out has child states. An empty one gets its states from the
        // nodes when layout next builds it.
        if (!state.children.isEmpty())
            reconcileList(old.children, node.children, state.children, now);
    }
}

bool tickList(QList<TreeRowState> &states, qint64 now, int heightMs, int turnMs)
{
    bool running = false;
    for (TreeRowState &state : states) {
        // |= rather than || so every animation is ticked even after one has reported it is still
        // running.
        running |= state.height.tick(now, heightMs);
        running |= state.turn.tick(now, turnMs);
        running |= tickList(state.children, now, heightMs, turnMs);
    }
    return running;
}

bool animatingList(const QList<TreeRowState> &states)
{
    return std::any_of(states.cbegin(), states.cend(), [](const TreeRowState &s) {
        return !s.height.atRest() || !s.turn.atRest() || animatingList(s.children);
    });
}

void finishList(QList<TreeRowState> &states)
{
    for (TreeRowState &state : states) {
        for (TreeAnimation *a : {&state.height, &state.turn}) {
            // Only moving animations jump to their target end; resting ones keep their value.
            if (a->direction != 0)
                a->value = a->direction > 0 ? 1 : 0;
            a->direction = 0;
        }
        finishList(state.children);
    }
}

} // namespace

void TreeViewLayout::reconcile(const QList<Node> &oldRoots, const QList<Node> &newRoots, qint64 now)
{
    reconcileList(oldRoots, newRoots, states, now);
}

bool TreeViewLayout::tick(qint64 now)
{
    return tickList(states, now, m_theme.expandDuration, turnDuration());
}

bool TreeViewLayout::animating() const
{
    return animatingList(states);
}

void TreeViewLayout::finishAnimations()
{
    finishList(states);
}

int TreeViewLayout::turnDuration() const
{
    // The plus and minus signs switch without turning.
    return m_theme.expander.expanderType == ExpanderType::plusMinus ? 0 : m_theme.expandDuration;
}

bool TreeViewLayout::closed(const Node &node, const TreeRowState &state)
{
    // A column is left out only once its height has settled at 0 and the row is not open on both
    // its own flag and its node's flag. While a close animation still runs, its rows stay in and
    // get clipped.
    return !(state.isOpen && node.expanded) && state.height.atRest() && state.height.value <= 0;
}

double TreeViewLayout::heightFactor(const TreeRowState &state) const
{
    // The ends come back exact; easing applies only in between.
    if (state.height.value >= 1)
        return 1;
    if (state.height.value <= 0)
        return 0;
    return m_ease.valueForProgress(state.height.value);
}

int TreeViewLayout::expanderWidth(const TreeRow &row) const
{
    const ExpanderThemeData &e = m_theme.expander;
    if (e.expanderType == ExpanderType::none)
        return 0;
    // A leaf keeps a blank as wide as the icon, so its label starts 2 left of a parent's.
    return row.node->isParent() ? e.size + 2 : e.size;
}

QRect TreeViewLayout::expanderRect(const TreeRow &row) const
{
    if (m_theme.expander.expanderType == ExpanderType::none || !row.node->isParent())
        return {};
    const int box = m_theme.expander.size + 2;
    // The box is centred vertically: a 44-high row with size 20 (box 22) puts its top at y + 11.
    return QRect(indentOf(row), row.y + (row.height - box) / 2, box, box);
}

QRect TreeViewLayout::labelRect(const TreeRow &row, int width) const
{
    const int left = indentOf(row) + expanderWidth(row);
    // Width clamps to 0 when the indent already passes the view's width.
    return QRect(left, row.y, std::max(0, width - left), row.height);
}

QRect TreeViewLayout::iconRect(const TreeRow &row) const
{
    const int left = indentOf(row) + expanderWidth(row);
    const int box = m_theme.iconStyle.size + m_theme.iconGap;
    return QRect(left, row.y, box, row.height);
}

QRect TreeViewLayout::textRect(const TreeRow &row, int width) const
{
    const QRect icon = iconRect(row);
    const int pad = m_theme.labelPaddingOrDefault();
    // The text starts just right of the icon box, inset above and below by the label padding, and
    // is at least 1 wide.
    return QRect(icon.right() + 1, row.y + pad, std::max(1, width - icon.right() - 1), row.height - 2 * pad);
}

int TreeViewLayout::labelLines(const Node &node, int textWidth)
{
    Measure &m = node.isParent() ? m_parent : m_leaf;
    const qreal estimate = m.estimate(node.label);
    // Kerning and letter spacing move a shaped text by a little: a clear margin needs no shaping.
    if (estimate >= 0 && estimate * 1.1 + 2 <= textWidth)
        return 1;
    if (m.exact(node.label) <= textWidth)
        return 1;
    // Soft wrapping, at word boundaries where there are any.
    QTextLayout text(node.label, m.font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    text.setTextOption(option);
    text.beginLayout();
    int lines = 0;
    // Each line takes as much text as fits in textWidth, so the number of lines created is the
    // wrapped line count.
    for (QTextLine line = text.createLine(); line.isValid(); line = text.createLine()) {
        line.setLineWidth(textWidth);
        ++lines;
    }
    text.endLayout();
    // At least one line is reported, whatever the layout produced.
    return std::max(1, lines);
}

int TreeViewLayout::rowHeight(const Node &node, int depth, int width, int *lines)
{
    // A bare probe row gives indentOf and expanderWidth what they need before the real row exists.
    TreeRow probe;
    probe.node = &node;
    probe.depth = depth;
    const int textLeft = indentOf(probe) + expanderWidth(probe) + m_theme.iconStyle.size + m_theme.iconGap;
    *lines = labelLines(node, std::max(1, width - textLeft));
    const qreal line = (node.isParent() ? m_parent : m_leaf).metrics.height();
    // With padding 10, icon 22 and line height 17, one line gives 20 + max(22, 17) = 42 and two
    // lines give 20 + 34 = 54. The expander box (22) only matters when it is taller.
    const int label = 2 * m_theme.labelPaddingOrDefault() + std::max(m_theme.iconStyle.size, int(std::ceil(*lines * line)));
    const int expander = node.isParent() && m_theme.expander.expanderType != ExpanderType::none
                             ? m_theme.expander.size + 2
                             : 0;
    return std::max(label, expander);
}

void TreeViewLayout::layout(const QList<Node> &roots, int width)
{
    m_width = width;
    // Rows are rebuilt from scratch. Root states grow from their nodes or shrink to match the root
    // count.
    rows.clear();
    if (states.size() != roots.size()) {
        // Roots the states have not seen yet (a first layout) start from their nodes.
        while (states.size() < roots.size())
            states.append(TreeRowState::of(roots[states.size()]));
        states.resize(roots.size());
    }
    int y = 0;
    layoutList(roots, states, 0, -1, y);
    contentHeight = y;
}

void TreeViewLayout::layoutList(const QList<Node> &nodes, QList<TreeRowState> &list, int depth, int parentRow, int &y)
{
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        const Node &node = nodes[i];
        TreeRowState &state = list[i];
        TreeRow row;
        row.node = &node;
        row.state = &state;
        row.depth = depth;
        row.parentRow = parentRow;
        row.y = y;
        row.height = rowHeight(node, depth, m_width, &row.lines);
        row.bottom = y + row.height;
        // The index is taken before appending so the children can point back through parentRow.
        const int index = int(rows.size());
        rows.append(row);
        y += row.height;
        if (!node.isParent() || closed(node, state)) {
            // A dropped child column forgets its rows; they start afresh when it opens again.
            state.children.clear();
            continue;
        }
        state.children.reserve(node.children.size());
        // Child states are aligned to the current child count, new ones at rest from their nodes.
        while (state.children.size() < node.children.size())
            state.children.append(TreeRowState::of(node.children[state.children.size()]));
        state.children.resize(node.children.size());
        const double factor = heightFactor(state);
        if (factor <= 0)
            continue; // a column just starting to open shows nothing yet
        const int top = y;
        const qsizetype first = rows.size();
        layoutList(node.children, state.children, depth + 1, index, y);
        if (factor >= 1)
            continue;
        // An opening or closing column shows only the top part of its rows.
        const int limit = top + int(std::lround((y - top) * factor));
        qsizetype keep = first;
        while (keep < rows.size() && rows[keep].y < limit) {
            rows[keep].bottom = std::min(rows[keep].bottom, limit);
            ++keep;
        }
        rows.resize(keep);
        y = limit;
    }
}
