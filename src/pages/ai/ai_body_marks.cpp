/*
 * Describes every view of the body map as data and turns each mark into drawing geometry. The
 * ai_body functions return, for each view, a picture path and a list of AiMark values built with
 * codeMark and zoneMark. AiMarkGeometry::of then places a mark's label box, leader line and dot in
 * an area of a given width. Trunk views are chosen by a roll value, which wrap brings into 0..3
 * and which rollLeft, rollAround and rollRight step. Side views that are mirror images reuse the
 * left-side list through mirrored.
 */
#include "pages/ai/ai_body_marks.h"

#include "pages/ai/ai_body_controller.h"

namespace {

// Readable names for the anchorLeft and labelAbove arguments in the mark tables below.
constexpr bool kLeft = true;
constexpr bool kRight = false;
constexpr bool kAbove = true;
constexpr bool kBelow = false;

// A mark choosing a body code, labelled with the code's name. A line height of 0 is a horizontal line.
AiMark codeMark(int code, bool anchorLeft, int inset, int top, int lineWidth, int lineHeight, bool labelAbove = false)
{
    AiMark mark;
    mark.label = AiBodyController::bodyName(code);
    mark.top = top;
    mark.inset = inset;
    mark.lineWidth = lineWidth;
    // A height of 0 leaves the optional empty, so AiMarkGeometry::of keeps the dot and the label
    // centre at one height.
    if (lineHeight > 0)
        mark.lineHeight = lineHeight;
    mark.anchorLeft = anchorLeft;
    mark.labelAbove = labelAbove;
    mark.code = code;
    return mark;
}

AiMark zoneMark(const QString &label, int zone, bool anchorLeft, int inset, int top, int lineWidth, int lineHeight,
                bool labelAbove = false)
{
    // It is built as a code mark and then relabelled, so a zone mark opens a view instead of
    // choosing a code.
    AiMark mark = codeMark(-1, anchorLeft, inset, top, lineWidth, lineHeight, labelAbove);
    mark.label = label;
    mark.code = -1;
    mark.zone = zone;
    return mark;
}

// The marks of a view drawn for the left side, turned to the right side: each left code becomes
// the right one (one above it; codes of both sides stay) and every anchor changes edge.
QList<AiMark> mirrored(QList<AiMark> marks, const QList<int> &bothSides)
{
    for (AiMark &mark : marks) {
        // Codes listed in bothSides name a part that has no left or right, so they and their
        // labels stay as they are.
        if (!bothSides.contains(mark.code)) {
            mark.code += 1;
            mark.label = AiBodyController::bodyName(mark.code);
        }
        mark.anchorLeft = !mark.anchorLeft;
    }
    return marks;
}

int wrap(int roll)
{
    // Brings any roll into 0..3, negative ones included. Roll -1 gives ((-1 % 4) + 4) % 4 = 3 and
    // roll 5 gives 1, because the C++ remainder keeps the sign of the dividend.
    return ((roll % 4) + 4) % 4;
}

} // namespace

qreal AiMarkGeometry::labelWidth(const QString &chineseLabel)
{
    // Depends only on the character count, so a two-character label is 15 * 2 + 20 = 50 wide.
    return 15.0 * chineseLabel.size() + 20.0;
}

AiMarkGeometry AiMarkGeometry::of(const AiMark &mark, qreal areaWidth)
{
    AiMarkGeometry g;
    const qreal width = labelWidth(mark.label);
    // A right-anchored mark counts its inset from the right edge. For example, "头部" with areaWidth
    // 340, inset 20 and width 50 starts at 340 - 20 - 50 = 270.
    const qreal labelLeft = mark.anchorLeft ? mark.inset : areaWidth - mark.inset - width;
    // The line runs from the label's inner side towards the body; the dot sits at its far end.
    const qreal labelEndX = mark.anchorLeft ? labelLeft + width : labelLeft;
    // lineWidth is the horizontal length only. Continuing the example with lineWidth 95, the line
    // ends at 270 - 95 = 175 and the dot centre lies half a dot further, at 172.5.
    const qreal dotEndX = mark.anchorLeft ? labelEndX + mark.lineWidth : labelEndX - mark.lineWidth;
    const qreal dotX = mark.anchorLeft ? dotEndX + kDot / 2 : dotEndX - kDot / 2;

    const qreal height = mark.lineHeight.value_or(0);
    qreal labelY = mark.top + kLabelHeight / 2; // centre of the label
    qreal dotY = labelY;
    // With a height and labelAbove, the label stays at top and the dot drops by the height.
    // Otherwise the dot sits at top and the label centre lies the height below it. For top 300,
    // height 60 and label below, the dot is at 302.5 and the label centre at 362.5.
    if (mark.lineHeight) {
        if (mark.labelAbove) {
            dotY = labelY + height;
        } else {
            dotY = mark.top + kDot / 2;
            labelY = dotY + height;
        }
    }
    g.dot = QPointF(dotX, dotY);
    g.line = QLineF(QPointF(dotEndX, dotY), QPointF(labelEndX, labelY));
    g.label = QRectF(labelLeft, labelY - kLabelHeight / 2, width, kLabelHeight);
    const QRectF dotBox(dotX - kDot / 2, dotY - kDot / 2, kDot, kDot);
    // The line's box is normalized because its end points may run right to left or bottom to top,
    // which would otherwise give a box of negative size.
    g.bounds = g.label.united(dotBox).united(QRectF(g.line.p1(), g.line.p2()).normalized());
    return g;
}

namespace ai_body {

QString figurePicture(bool female)
{
    return female ? QStringLiteral(":/assets/ai/body/woman.svg") : QStringLiteral(":/assets/ai/body/man.svg");
}

QList<AiMark> wholeBodyMarks(bool female)
{
    // The two zone marks open views 1 and 2; the other marks choose codes directly.
    return {
        zoneMark(QStringLiteral("头部"), 1, kRight, 20, 30, 95, 0),
        codeMark(101, kRight, 20, 110, 50, 0),
        codeMark(102, kLeft, 20, 110, 50, 0),
        zoneMark(QStringLiteral("上身"), 2, kLeft, 20, 160, 97, 100, kBelow),
        [female] {
            // The code depends on the sex, but the label is replaced so it reads the same for
            // both.
            AiMark genitals = codeMark(female ? 106 : 105, kRight, 20, 220, 95, 40, kBelow);
            genitals.label = QStringLiteral("生殖");
            return genitals;
        }(),
        codeMark(103, kRight, 20, 300, 70, 60, kBelow),
        codeMark(104, kLeft, 20, 300, 70, 60, kBelow),
    };
}

QString headPicture()
{
    return QStringLiteral(":/assets/ai/body/header.svg");
}

QList<AiMark> headMarks(bool back)
{
    const QList<AiMark> left{
        codeMark(201, kRight, 10, 110, 50, 15, kAbove),  codeMark(203, kRight, 10, 150, 50, 70, kAbove),
        codeMark(205, kRight, 10, 190, 10, 20, kAbove),  codeMark(207, kRight, 10, 230, 85, 0),
        codeMark(209, kRight, 10, 290, 80, 30, kAbove),  codeMark(211, kRight, 10, 330, 20, 0),
        codeMark(213, kRight, 10, 330, 20, 40, kBelow),  codeMark(215, kRight, 10, 330, 35, 80, kBelow),
        codeMark(217, kLeft, 10, 270, 60, 60, kBelow),   codeMark(219, kLeft, 10, 320, 30, 90, kBelow),
        codeMark(221, kLeft, 10, 310, 40, 60, kBelow),   codeMark(223, kLeft, 10, 280, 30, 10, kBelow),
        codeMark(224, kLeft, 10, 230, 20, 10, kAbove),   codeMark(225, kLeft, 10, 190, 40, 20, kAbove),
        codeMark(227, kLeft, 10, 150, 20, 20, kAbove),   codeMark(229, kLeft, 10, 110, 60, 60, kAbove),
    };
    // The back view reuses the left-profile table turned to the right side. Every code steps up by
    // one except 223 and 224.
    return back ? mirrored(left, {223, 224}) : left;
}

QString trunkPicture(int roll)
{
    // Turns 1 and 3 share the left-side picture; trunkMirrored tells the caller to flip it for
    // turn 3.
    switch (wrap(roll)) {
    case 0:
        return QStringLiteral(":/assets/ai/body/trunk.svg");
    case 2:
        return QStringLiteral(":/assets/ai/body/trunk_back.svg");
    default:
        return QStringLiteral(":/assets/ai/body/trunk_left.svg");
    }
}

bool trunkMirrored(int roll)
{
    return wrap(roll) == 3;
}

QList<AiMark> trunkMarks(int roll)
{
    // Each turn has its own table: codes from 320 belong to the back and codes from 351 to the
    // sides.
    switch (wrap(roll)) {
    case 0:
        return {
            codeMark(301, kRight, 10, 40, 40, 70, kAbove),  codeMark(302, kLeft, 10, 80, 40, 30, kAbove),
            codeMark(303, kRight, 10, 80, 0, 50, kAbove),   codeMark(304, kLeft, 10, 120, 0, 30, kAbove),
            codeMark(305, kRight, 10, 120, 30, 40, kAbove), codeMark(306, kLeft, 10, 160, 30, 15, kAbove),
            codeMark(307, kRight, 10, 160, 80, 30, kAbove), codeMark(308, kRight, 10, 200, 95, 40, kAbove),
            codeMark(309, kRight, 10, 240, 40, 0),          codeMark(310, kLeft, 10, 240, 40, 0),
            codeMark(311, kRight, 10, 290, 40, 0),          codeMark(312, kLeft, 10, 290, 40, 40, kBelow),
            codeMark(313, kRight, 10, 320, 40, 10, kBelow), codeMark(314, kLeft, 10, 320, 40, 50, kBelow),
            codeMark(315, kRight, 10, 330, 90, 40, kBelow), codeMark(316, kRight, 10, 360, 60, 50, kBelow),
            codeMark(317, kLeft, 10, 360, 60, 50, kBelow),  codeMark(318, kLeft, 10, 285, 108, 0),
            codeMark(319, kLeft, 10, 200, 90, 15, kAbove),
        };
    case 2:
        return {
            codeMark(320, kLeft, 10, 100, 108, 0),          codeMark(321, kRight, 10, 310, 108, 30, kBelow),
            codeMark(322, kRight, 10, 270, 108, 30, kBelow), codeMark(331, kLeft, 10, 120, 30, 20, kBelow),
            codeMark(332, kRight, 10, 120, 30, 20, kBelow), codeMark(333, kLeft, 10, 180, 40, 0),
            codeMark(334, kRight, 10, 180, 40, 0),          codeMark(335, kLeft, 10, 220, 10, 0),
            codeMark(336, kRight, 10, 220, 10, 0),          codeMark(337, kLeft, 10, 260, 40, 0),
            codeMark(338, kRight, 10, 260, 40, 0),
        };
    default: {
        const QList<AiMark> left{
            codeMark(351, kRight, 20, 280, 50, 0),
            codeMark(353, kRight, 20, 360, 50, 0),
            codeMark(355, kLeft, 20, 250, 90, 0),
            codeMark(357, kLeft, 20, 290, 70, 30, kBelow),
        };
        // For turn 3, every side code steps up by one (351 becomes 352, for example) and every
        // anchor swaps edge, to match the flipped picture.
        return wrap(roll) == 3 ? mirrored(left, {}) : left;
    }
    }
}

int rollLeft(int roll)
{
    // Stays in 0..3 through wrap, so rollLeft(0) is 3.
    return wrap(roll - 1);
}

int rollAround(int roll)
{
    // Two steps either way reach the same turn, so 1 goes to 3 and 3 goes to 1.
    return wrap(roll + 2);
}

int rollRight(int roll)
{
    return wrap(roll + 1);
}

QString rollLeftPicture()
{
    return QStringLiteral(":/assets/ai/body/roll_left.svg");
}

QString rollPicture()
{
    return QStringLiteral(":/assets/ai/body/roll.svg");
}

QString rollRightPicture()
{
    return QStringLiteral(":/assets/ai/body/roll_right.svg");
}

QString sexPicture(bool female)
{
    return female ? QStringLiteral(":/assets/svgs/id_female.svg") : QStringLiteral(":/assets/svgs/id_male.svg");
}

} // namespace ai_body
