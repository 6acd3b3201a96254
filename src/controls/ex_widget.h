#pragma once

#include "controls/theme_color.h"

#include <QImage>
#include <QList>
#include <QMargins>
#include <QPoint>
#include <QWidget>

#include <functional>
#include <optional>

// Inner spacing by all sides, across, down, or single sides; a single side wins over the others.
struct Insets {
    std::optional<int> all = {};
    std::optional<int> horizontal = {};
    std::optional<int> vertical = {};
    std::optional<int> left = {};
    std::optional<int> top = {};
    std::optional<int> right = {};
    std::optional<int> bottom = {};
    QMargins resolve() const;
};

struct BoxShadow {
    ThemeColor color = {};
    QPoint offset = {};
    int blur = 0;
};

// What DecoratedBox paints behind its child.
struct Decoration {
    ThemeColor color = {};
    int radius = 0;
    ThemeColor borderColor = {};
    int borderWidth = 0;
    QList<BoxShadow> shadows = {};
};

// A box around one child that paints a background with rounded corners, a border and shadows. The
// shadows are drawn inside the box's own margins, which it keeps free for them.
class DecoratedBox : public QWidget {
    Q_OBJECT
public:
    DecoratedBox(QWidget *child, Decoration decoration, QWidget *parent = nullptr);
    const Decoration &decoration() const { return m_decoration; }
    QWidget *child() const { return m_child; }
    // The rectangle the background fills (the box less the room kept for shadows).
    QRect surfaceRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // A shadow as last drawn; drawn again only when the surface's size or the colour changes.
    struct DrawnShadow {
        QSize size;
        QColor color;
        QImage image;
    };

    QWidget *m_child;
    Decoration m_decoration;
    QMargins m_shadowRoom;
    QList<DrawnShadow> m_drawnShadows; // one per shadow of the decoration
};

// A soft shadow of a rounded rectangle of size shape: the shape drawn in color with blur pixels of
// room on every side, then blurred; draw it at the shape's top left less blur in both directions.
QImage shadowImage(const QSize &shape, int radius, const QColor &color, int blur);

// Shorthands on one control. Those that wrap answer the wrapper, which owns the control; those that
// only constrain answer the control itself.
namespace ExWidget {

QWidget *padding(QWidget *w, const Insets &insets);
QWidget *width(QWidget *w, int width);
QWidget *height(QWidget *w, int height);
// Exactly 100 wide and the given height, whatever the content.
QWidget *tight(QWidget *w, int height);
// 30 × 30.
QWidget *tightSize(QWidget *w);
struct Constraints {
    std::optional<int> width = {};
    std::optional<int> height = {};
    std::optional<int> maxWidth = {};
    std::optional<int> maxHeight = {};
};
QWidget *constrained(QWidget *w, const Constraints &c);

QWidget *align(QWidget *w, Qt::Alignment alignment);
QWidget *alignLeft(QWidget *w);
QWidget *alignRight(QWidget *w);
QWidget *alignCenter(QWidget *w);
QWidget *center(QWidget *w);
// In toRow and toColumn: takes a share (flex) of the free space, filling it (expanded) or up to its
// own size (flexible).
QWidget *expanded(QWidget *w, int flex = 1);
QWidget *flexible(QWidget *w, int flex = 1);
// Keeps the natural size, aligned left, cut off where the space ends.
QWidget *fittedBox(QWidget *w);

QWidget *backgroundColor(QWidget *w, ThemeColor color);
QWidget *decorated(QWidget *w, const Decoration &decoration);
// The surface colour, radius 5, a shadow in the outline colour at 15 % opacity, 3 down, blur 8.
QWidget *card(QWidget *w);
// A rounded shape of this size in the colour, blurred; blur pixels larger on every side than shape.
// For controls that paint shadows themselves (delegates); keep the result, blurring is costly.
QImage shadowImage(const QSize &shape, int radius, const QColor &color, int blur);
// Clips the control to rounded corners (radius 8 unless given) or to an oval.
QWidget *borderRadius(QWidget *w, int radius = 8);
QWidget *clipOval(QWidget *w);

// The whole area reacts, transparent parts included; the control keeps its own clicks.
QWidget *onTap(QWidget *w, std::function<void()> tap);
// A right-click or a press held for half a second.
QWidget *onLongPress(QWidget *w, std::function<void()> press);
// A tap with a hover shade and a ripple on a transparent surface.
QWidget *inkWell(QWidget *w, std::function<void()> tap, int radius = 0);

// The flex share set by expanded or flexible (0: none).
int flexOf(const QWidget *w);

} // namespace ExWidget

enum class MainAxisAlignment { start, end, center, spaceBetween, spaceAround, spaceEvenly };
enum class CrossAxisAlignment { start, end, center, stretch };
enum class MainAxisSize { min, max };

// Shorthands on a list of controls.
namespace ExListWidget {

struct Flex {
    MainAxisAlignment main = MainAxisAlignment::start;
    CrossAxisAlignment cross = CrossAxisAlignment::center;
    MainAxisSize size = MainAxisSize::max;
    int spacing = 0;
};

QWidget *toRow(const QList<QWidget *> &children, const Flex &flex = {});
QWidget *toColumn(const QList<QWidget *> &children, const Flex &flex = {});

} // namespace ExListWidget
