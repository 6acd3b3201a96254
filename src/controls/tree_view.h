#pragma once

#include "controls/tree_view_layout.h"
#include "controls/tree_view_theme.h"
#include "models/tree_view_controller.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QElapsedTimer>
#include <QHash>
#include <QPixmap>

#include <functional>

struct TreeViewOptions {
    TreeViewTheme theme = {};
    // A single tap on a parent's label reports the tap (instead of opening or closing it).
    bool allowParentSelect = false;
    // A double tap on a parent's label opens or closes it (after selecting, with allowParentSelect).
    bool supportParentDoubleTap = false;
    std::function<void(const QString &key)> onNodeTap = {};
    std::function<void(const QString &key, bool expanded)> onNodeExpand = {};
    // A context menu asked for: by the mouse, for the row under the pointer (an empty key over no
    // row); by the menu key, for the cursor row. pos is where the menu goes, in viewport coordinates.
    std::function<void(const QString &key, const QPoint &pos)> onNodeMenu = {};
};

// A tree of labelled nodes as an indented, vertically scrolling list: a plus/minus expander before
// every parent, an icon before every label, the selected node's row highlighted, and children that
// open and close with a short animation. The tree is a TreeViewController value the owner keeps:
// the view never changes it, it reports taps (onNodeTap) and opening or closing (onNodeExpand), and
// the owner answers with a new controller through setController. A row keeps its own open flag and
// animation while its position in the tree stays the same.
//
// Mouse: a click on the expander opens or closes; a click on the label acts as the flags say (see
// TreeViewOptions); a double-click on a parent's label, with supportParentDoubleTap, opens or
// closes it. Keyboard: the arrows, Home, End and the page keys move a cursor row; Right opens a
// parent or goes to its first child, Left closes it or goes to the parent; Enter and Space act as a
// click on the cursor row's label. A right-click (or the menu key, on the cursor row) reports the
// row it was asked for through onNodeMenu, without selecting anything itself.
class TreeView : public QAbstractScrollArea {
    Q_OBJECT
public:
    using Options = TreeViewOptions;

    explicit TreeView(TreeViewController controller = {}, Options options = {}, QWidget *parent = nullptr);
    ~TreeView() override;

    const TreeViewController &controller() const { return m_controller; }
    void setController(TreeViewController controller);

    const TreeViewTheme &theme() const { return m_layout.theme(); }
    void setTheme(const TreeViewTheme &theme);
    bool allowParentSelect() const { return m_options.allowParentSelect; }
    void setAllowParentSelect(bool allow) { m_options.allowParentSelect = allow; }
    bool supportParentDoubleTap() const { return m_options.supportParentDoubleTap; }
    void setSupportParentDoubleTap(bool support) { m_options.supportParentDoubleTap = support; }
    void setOnNodeTap(std::function<void(const QString &key)> onTap) { m_options.onNodeTap = std::move(onTap); }
    void setOnNodeExpand(std::function<void(const QString &key, bool expanded)> onExpand)
    {
        m_options.onNodeExpand = std::move(onExpand);
    }
    void setOnNodeMenu(std::function<void(const QString &key, const QPoint &pos)> onMenu)
    {
        m_options.onNodeMenu = std::move(onMenu);
    }

    // The keys of the rows that show, top to bottom (a row half hidden by an animation counts).
    QStringList visibleKeys() const;
    // The first showing row with this key and its parts, in viewport coordinates; empty when none.
    QRect rowRect(const QString &key) const;
    QRect labelRect(const QString &key) const;
    QRect expanderRect(const QString &key) const;
    QRect iconRect(const QString &key) const;
    QRect textRect(const QString &key) const;
    // The open flag of the first showing row with this key (a tap flips it at once, before the
    // owner answers).
    bool isOpen(const QString &key) const;
    // The row under the keyboard cursor; empty when none.
    QString currentKey() const;
    int contentHeight() const { return m_layout.contentHeight; }

    bool isAnimating() const { return m_timer.isActive(); }
    // Ends every running expand or collapse at once.
    void skipAnimations();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    enum class Zone { none, expander, label };
    struct Hit {
        int row = -1;
        Zone zone = Zone::none;
    };

    void relayout();
    Hit hitAt(const QPoint &viewportPos) const;
    int rowOfKey(const QString &key) const;
    int rowAtY(int contentY) const;
    QRect toViewport(const QRect &contentRect) const;
    bool isSelected(const TreeRow &row) const;

    // What a tap, a double tap and an expander tap on a row do.
    void tapLabel(int row);
    void doubleTapLabel(int row);
    void handleTap(int row);
    void handleExpand(int row);

    void setCursorRow(int row);
    void ensureRowVisible(int row);
    void startTicking();

    void paintRow(QPainter &p, const TreeRow &row, int index);
    void paintExpander(QPainter &p, const TreeRow &row, const QRect &box);
    QPixmap glyph(uint codePoint, int pixelSize, const QColor &color);

    TreeViewController m_controller;
    Options m_options;
    TreeViewLayout m_layout;
    QElapsedTimer m_clock;
    QBasicTimer m_timer;
    QHash<QString, QPixmap> m_glyphs;

    QString m_cursorKey;
    Hit m_hover;
    Hit m_pressed;
    QString m_pressedKey;
    bool m_pressWasDoubleTap = false;
};
