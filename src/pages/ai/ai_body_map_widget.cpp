/*
 * Draws the body map as a rebuildable column. build() lays out the bar, a picture slot and the
 * turn buttons for m_zone, and buildPicture() replaces only the picture and its marks when the
 * sex, the head side or the trunk roll changes. The controller owns which view (zone) is shown and
 * which part is chosen. redraw() copies the zone and rebuilds, resetting the local view state,
 * only when the zone changed. Each mark asks the controller either to enter its zone or to choose
 * its body code. m_marks is refilled on every picture build, so pointers from earlier builds
 * should not be kept.
 */
#include "pages/ai/ai_body_map_widget.h"

#include "components/awe_parts.h"
#include "controls/icon_widget.h"
#include "controls/surface_button.h"
#include "controls/text_widget.h"
#include "i18n/fixed_texts.h"
#include "pages/ai/ai_body_controller.h"
#include "pages/ai/ai_body_marks.h"
#include "pages/ai/ai_body_picture.h"
#include "pages/ai/ai_mark_widget.h"
#include "ui/app_theme.h"

#include <QHBoxLayout>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

constexpr int kBarHeight = 40;
constexpr int kAreaHeight = 500;
constexpr int kTurnSize = 40;

QColor pink()
{
    return QColor(0xFFE91E63u);
}

// A turn button: one of the pictures of assets/ai/body in the primary colour.
SurfaceButton *turnButton(const QString &picture, const QString &name, const QString &tip, SurfaceButton::Tap onTap)
{
    auto *button = new SurfaceButton;
    button->setObjectName(name);
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setRadius(24);
    button->setFixedSize(kTurnSize + 8, kTurnSize + 8);
    // The stretches on both sides centre the icon in the fixed square, and the 8 extra pixels
    // leave a margin around the 40-pixel picture.
    button->row()->addStretch();
    button->addContent(IconWidget::svg(picture, kTurnSize, AppColors::primary()), 0, Qt::AlignCenter);
    button->row()->addStretch();
    button->setOnTap(std::move(onTap));
    return button;
}

} // namespace

AiBodyMapWidget::AiBodyMapWidget(AiBodyController *controller, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_column(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("ai_body_map"));
    setFixedWidth(kWidth);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    // WidgetWithChildrenShortcut makes Esc fire only while focus is inside the map, so Esc
    // elsewhere on the page is left alone.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, [this] {
        // The check skips a goZone, and the redraw it triggers, when the whole body is already
        // shown.
        if (m_controller->zone != 0)
            m_controller->goZone(0);
    });
    connect(&AppTheme::instance(), &AppTheme::changed, this, [this] {
        // A theme change rebuilds the current view to pick up new colours. Sex, head side and roll
        // survive the rebuild, since build() does not reset them; before the first build m_zone is
        // -1 and nothing is built.
        if (m_zone >= 0)
            build();
    });
    redraw();
}

AiMarkWidget *AiBodyMapWidget::mark(const QString &label) const
{
    for (AiMarkWidget *m : m_marks)
        if (m->mark().label == label)
            return m;
    return nullptr;
}

void AiBodyMapWidget::redraw()
{
    // Page redraws for other reasons, such as a tapped topic, leave the view and its state
    // untouched. The initial -1 makes the first call build for any zone of 0 or more.
    if (m_zone == m_controller->zone)
        return;
    m_zone = m_controller->zone;
    m_female = false;
    m_back = false;
    m_roll = 0;
    build();
}

void AiBodyMapWidget::onToggleSex()
{
    m_female = !m_female;
    showSex();
    // Only the picture is rebuilt, because the bar already exists and showSex has updated it.
    buildPicture();
}

void AiBodyMapWidget::onTurnHead()
{
    m_back = !m_back;
    buildPicture();
}

void AiBodyMapWidget::onRoll(int roll)
{
    m_roll = roll;
    buildPicture();
}

void AiBodyMapWidget::showSex()
{
    // The toggle exists only on the whole body, where build() creates it; in other views these
    // pointers are null.
    if (!m_sexIcon)
        return;
    const QColor color = m_female ? pink() : awe_parts::blue().resolve();
    m_sexIcon->setSource(ai_body::sexPicture(m_female));
    m_sexIcon->setColor(color);
    m_sexText->setText(m_female ? fixedText("女") : fixedText("男"));
    m_sexText->setColor(color);
    m_sexToggle->setText(m_sexText->text());
}

void AiBodyMapWidget::build()
{
    // Pointers into the old widgets are cleared before clearLayout removes them, so no member
    // refers to a removed widget while the new view is built.
    m_marks.clear();
    m_picture = nullptr;
    m_sexToggle = nullptr;
    m_sexIcon = nullptr;
    m_sexText = nullptr;
    awe_parts::clearLayout(m_column);

    // The bar above the picture: the sex toggle on the whole body, a back arrow elsewhere.
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(4, 0, 10, 0);
    if (m_zone == 0) {
        bar->addStretch();
        m_sexToggle = new SurfaceButton;
        m_sexToggle->setObjectName(QStringLiteral("ai_sex_toggle"));
        m_sexToggle->setRadius(16);
        m_sexToggle->setBorder(ColorRole::outlineVariant, 1);
        m_sexToggle->setPadding(10, 0);
        m_sexToggle->row()->setSpacing(4);
        m_sexToggle->setFixedHeight(32);
        m_sexIcon = IconWidget::svg(ai_body::sexPicture(false), 18);
        m_sexToggle->addContent(m_sexIcon, 0, Qt::AlignVCenter);
        m_sexText = new TextWidget(QString(), 15, 500);
        m_sexToggle->addContent(m_sexText, 0, Qt::AlignVCenter);
        m_sexToggle->setToolTip(fixedText("切换性别"));
        m_sexToggle->setOnTap([this] { onToggleSex(); });
        bar->addWidget(m_sexToggle);
        // This runs after the three pointers are set, so the new toggle gets its icon, text and
        // colour for the current m_female.
        showSex();
    } else {
        auto *backArrow = awe_parts::iconButton(QStringLiteral("arrow_back"), 22, 40, ColorRole::outline,
                                                [this] { m_controller->goZone(0); });
        backArrow->setObjectName(QStringLiteral("ai_map_back"));
        backArrow->setToolTip(fixedText("返回"));
        bar->addWidget(backArrow);
        bar->addStretch();
    }
    auto *barBox = new QWidget;
    barBox->setFixedHeight(kBarHeight);
    barBox->setLayout(bar);
    m_column->addWidget(barBox);

    m_pictureBox = new QVBoxLayout;
    m_pictureBox->setContentsMargins(0, 0, 0, 0);
    m_column->addLayout(m_pictureBox);
    // The picture sits in its own box so that buildPicture can later swap it without touching the
    // bar or the turn buttons.
    buildPicture();

    // The turn buttons under the head and the trunk.
    auto *turns = new QHBoxLayout;
    turns->setContentsMargins(0, 4, 0, 4);
    if (m_zone == 1) {
        turns->addStretch();
        turns->addWidget(turnButton(ai_body::rollPicture(), QStringLiteral("ai_head_turn"), fixedText("转向"),
                                    [this] { onTurnHead(); }));
        turns->addStretch();
    } else if (m_zone == 2) {
        turns->addStretch();
        turns->addWidget(turnButton(ai_body::rollLeftPicture(), QStringLiteral("ai_roll_left"), fixedText("向左转"),
                                    [this] { onRoll(ai_body::rollLeft(m_roll)); }));
        turns->addStretch();
        turns->addWidget(turnButton(ai_body::rollPicture(), QStringLiteral("ai_roll"), fixedText("转向"),
                                    [this] { onRoll(ai_body::rollAround(m_roll)); }));
        turns->addStretch();
        turns->addWidget(turnButton(ai_body::rollRightPicture(), QStringLiteral("ai_roll_right"), fixedText("向右转"),
                                    [this] { onRoll(ai_body::rollRight(m_roll)); }));
        turns->addStretch();
    }
    m_column->addLayout(turns);
    // The final stretch keeps the bar, the picture and the buttons at the top of the column.
    m_column->addStretch();
}

void AiBodyMapWidget::buildPicture()
{
    m_marks.clear();
    awe_parts::clearLayout(m_pictureBox);
    QString picture;
    QRectF place;
    bool mirrored = false;
    QList<AiMark> marks;
    switch (m_zone) {
    case 1:
        picture = ai_body::headPicture();
        // The head is centred horizontally and inset by kHeadMargin at the top and bottom of the
        // area height.
        place = QRectF((kWidth - ai_body::kHeadWidth) / 2.0, ai_body::kHeadMargin, ai_body::kHeadWidth,
                       kAreaHeight - 2 * ai_body::kHeadMargin);
        mirrored = m_back;
        marks = ai_body::headMarks(m_back);
        break;
    case 2: {
        picture = ai_body::trunkPicture(m_roll);
        // The width is derived from the height. If kTrunkHeight were 300, the picture would be 240
        // wide and placed at x = (340 − 240) / 2 = 50.
        const qreal width = ai_body::kTrunkHeight * 0.8; // the trunk pictures are 240 × 300
        place = QRectF((kWidth - width) / 2, ai_body::kTrunkMargin, width, ai_body::kTrunkHeight);
        mirrored = ai_body::trunkMirrored(m_roll);
        marks = ai_body::trunkMarks(m_roll);
        break;
    }
    default: {
        picture = ai_body::figurePicture(m_female);
        // The figure is 0.4 times as wide as it is high, centred horizontally and placed at the
        // top of the area.
        const qreal width = ai_body::kFigureHeight * 0.4; // the figures are 200 × 500
        place = QRectF((kWidth - width) / 2, 0, width, ai_body::kFigureHeight);
        marks = ai_body::wholeBodyMarks(m_female);
        break;
    }
    }
    m_picture = new AiBodyPicture(picture, place, mirrored, QSize(kWidth, kAreaHeight));
    for (const AiMark &mark : marks) {
        // The callback captures the controller and a copy of the mark, not this widget. A mark
        // with a zone of 0 or more switches the view; any other mark starts onTapCode, which
        // passes through the unsaved-changes guard.
        auto *widget = new AiMarkWidget(mark, m_picture, [controller = m_controller, mark] {
            if (mark.zone >= 0)
                controller->goZone(mark.zone);
            else
                controller->onTapCode(mark.code);
        });
        m_marks.append(widget);
    }
    // Labels above every leader line, in the order of the marks for Tab.
    for (AiMarkWidget *mark : m_marks)
        mark->label()->raise();
    // The picture is added only after all its marks exist, so it appears complete in the layout.
    m_pictureBox->addWidget(m_picture);
}
