#pragma once

#include <QLineF>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>

// One mark of the body map: a label tied by a leader line to a dot on the picture. Positions are in
// the picture area (the map column's width), measured against the body pictures of assets/ai/body.
struct AiMark {
    QString label; // Chinese, as in the body table (shown in the interface language)
    int top = 0;   // from the top of the picture area
    int inset = 0; // from the anchor edge
    int lineWidth = 0;
    std::optional<int> lineHeight; // none: a horizontal line
    bool anchorLeft = false;       // the label is at the left edge (the dot to its right)
    bool labelAbove = false;       // the label end of the line is higher than the dot end
    int code = -1;                 // the body code the label chooses, or -1
    int zone = -1;                 // the body-map view the label opens, or -1
};

// Where the parts of a mark lie in the picture area. The label's box is as wide as the Chinese
// label drawn at 15 pixels with 10 of padding on each side, so the dot stays where the pictures
// expect it whatever the font or language.
struct AiMarkGeometry {
    static constexpr qreal kDot = 5;
    static constexpr qreal kLabelHeight = 24;

    QPointF dot;   // centre of the dot
    QLineF line;   // from the dot end to the label end: corner to corner of the line's box
    QRectF label;  // the label's box
    QRectF bounds; // everything above

    static qreal labelWidth(const QString &chineseLabel);
    static AiMarkGeometry of(const AiMark &mark, qreal areaWidth);
};

// The body map: its views, their pictures and marks, and the turns of the trunk.
namespace ai_body {

inline constexpr int kAreaWidth = 340;

// Whole body (zone 0): the figure, 500 high.
QString figurePicture(bool female);
inline constexpr int kFigureHeight = 500;
QList<AiMark> wholeBodyMarks(bool female);

// Head (zone 1): a profile 200 wide with 120 above and below; the right profile is the left one
// mirrored.
QString headPicture();
inline constexpr int kHeadWidth = 200;
inline constexpr int kHeadMargin = 120;
QList<AiMark> headMarks(bool back);

// Trunk (zone 2), by turn: 0 front, 1 left side, 2 back, 3 right side (the left side mirrored);
// 300 high with 100 above and below.
QString trunkPicture(int roll);
bool trunkMirrored(int roll);
inline constexpr int kTrunkHeight = 300;
inline constexpr int kTrunkMargin = 100;
QList<AiMark> trunkMarks(int roll);
int rollLeft(int roll);   // (roll - 1) mod 4
int rollAround(int roll); // (roll + 2) mod 4
int rollRight(int roll);  // (roll + 1) mod 4

// The turn buttons and the sex symbols.
QString rollLeftPicture();
QString rollPicture();
QString rollRightPicture();
QString sexPicture(bool female);

} // namespace ai_body
