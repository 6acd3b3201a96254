#pragma once

#include "controls/tree_view_theme.h"
#include "models/tree_node.h"

#include <QEasingCurve>
#include <QFontMetricsF>
#include <QHash>
#include <QList>
#include <QVector>

// A value moving between 0 and 1 at a constant speed, towards one end or the other.
struct TreeAnimation {
    double value = 0;
    double from = 0;
    int direction = 0; // +1 towards 1, -1 towards 0, 0 at rest
    qint64 start = 0;

    // Starts (or keeps) moving towards 1 (dir > 0) or 0 (dir < 0) from where it stands.
    void run(int dir, qint64 now);
    // Moves to where it stands at now; false once at rest.
    bool tick(qint64 now, int durationMs);
    bool atRest() const { return direction == 0; }
};

// What a row of a tree view keeps while it stays at its position: its own open flag and its
// animations. The child rows' states exist while the child column is built.
struct TreeRowState {
    bool isOpen = false;
    TreeAnimation height; // the child column's height, before easing
    TreeAnimation turn;   // the expander's quarter turn: 0 as expanded, 1 as collapsed
    QList<TreeRowState> children;

    static TreeRowState of(const Node &node);
};

// One row as laid out: its node, where it stands, and how much of it its parents let show.
struct TreeRow {
    const Node *node = nullptr;
    TreeRowState *state = nullptr;
    int depth = 0;
    int parentRow = -1; // index of the parent's row, -1 for a root
    int y = 0;          // top, in content coordinates
    int height = 0;
    int bottom = 0;     // bottom of the part not clipped away by closing or opening parents
    int lines = 1;      // lines of the label
};

// The row geometry of a tree view and the states of its rows, matched to the nodes by position.
// Rows hidden under a closed or fully clipped child column are not in rows.
class TreeViewLayout {
public:
    QList<TreeRowState> states; // one per root
    QVector<TreeRow> rows;      // the rows that show, top to bottom
    int contentHeight = 0;

    void setTheme(const TreeViewTheme &theme);
    const TreeViewTheme &theme() const { return m_theme; }

    // Carries the states over from the old roots to the new ones, position by position: a row
    // whose node changed its expanded flag takes it as its open flag and animates towards it.
    void reconcile(const QList<Node> &oldRoots, const QList<Node> &newRoots, qint64 now);
    // Lays the rows out for the roots at the given width.
    void layout(const QList<Node> &roots, int width);
    // Advances every animation to now; false when none runs any more.
    bool tick(qint64 now);
    bool animating() const;
    // Ends every animation where it is heading.
    void finishAnimations();

    // Geometry of a row, in content coordinates.
    int indentOf(const TreeRow &row) const { return row.depth * m_theme.childIndentOrDefault(); }
    int expanderWidth(const TreeRow &row) const;
    QRect expanderRect(const TreeRow &row) const; // empty when the row has none
    QRect labelRect(const TreeRow &row, int width) const;
    QRect iconRect(const TreeRow &row) const;
    QRect textRect(const TreeRow &row, int width) const;
    // The eased height factor of a child column.
    double heightFactor(const TreeRowState &state) const;
    // The child column of this row is left out entirely.
    static bool closed(const Node &node, const TreeRowState &state);

    const QFont &fontOf(const Node &node) const { return node.isParent() ? m_parent.font : m_leaf.font; }
    // Fonts or the screen changed: measure again.
    void clearMeasures();

private:
    void layoutList(const QList<Node> &nodes, QList<TreeRowState> &states, int depth, int parentRow, int &y);
    int labelLines(const Node &node, int textWidth);
    int rowHeight(const Node &node, int depth, int width, int *lines);
    int turnDuration() const;

    // Text widths of one label style. Most labels fit their row by far: the sum of their
    // characters' widths, kept per character, tells so without shaping the text.
    struct Measure {
        QFont font;
        QFontMetricsF metrics{QFont()};
        QHash<char16_t, qreal> charWidth;
        QHash<QString, qreal> width;

        void reset(const QFont &f);
        // The sum of the characters' widths; negative when the text needs shaping to tell.
        qreal estimate(const QString &text);
        qreal exact(const QString &text);
    };

    TreeViewTheme m_theme;
    Measure m_leaf;
    Measure m_parent;
    QEasingCurve m_ease;
    int m_width = 0;
};
