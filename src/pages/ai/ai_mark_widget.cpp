#include "pages/ai/ai_mark_widget.h"

#include "controls/surface_button.h"
#include "controls/text_widget.h"
#include "i18n/fixed_texts.h"
#include "ui/app_theme.h"

#include <QPainter>

namespace {

constexpr int kLabelPadding = 10;
constexpr int kLabelFont = 15;
// A label in a longer language shrinks its text down to this size before cutting it short.
constexpr int kLabelFontMin = 12;
// The least padding a label in a longer language shrinks to before its text is cut short.
constexpr int kLabelPaddingMin = 4;
// Labels keep this far from the picture area's edges.
constexpr int kEdge = 2;

} // namespace

AiMarkWidget::AiMarkWidget(const AiMark &mark, QWidget *area, std::function<void()> onTap)
    : QWidget(area), m_mark(mark), m_geometry(AiMarkGeometry::of(mark, area->width()))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setObjectName(QStringLiteral("ai_mark"));
    const QRect box = m_geometry.bounds.toAlignedRect().adjusted(-2, -2, 2, 2);
    setGeometry(box);
    connect(&AppTheme::instance(), &AppTheme::changed, this, qOverload<>(&QWidget::update));

    // The label: its box is measured against the Chinese text; a longer text grows it towards the
    // anchor edge (the dot and line stay), then loses padding and shrinks, then is cut short with its
    // whole text in the tooltip.
    const QString text = fixedText(mark.label);
    m_label = new SurfaceButton(area);
    m_label->setObjectName(QStringLiteral("ai_mark_label"));
    m_label->setRadius(8);
    m_label->setBorder(ColorRole::outline, 1);
    m_label->setBackground(ColorRole::surface);
    m_label->setText(text);
    m_label->setToolTip(text);
    m_label->setAccessibleName(text);
    m_text = new TextWidget(text, kLabelFont, 400, ColorRole::outline);
    m_text->setSoftWrap(false);
    m_text->setMaxLines(1);
    m_text->setOverflow(TextOverflow::ellipsis);
    m_text->setAlignment(Qt::AlignCenter);
    m_label->addContent(m_text, 1, Qt::AlignVCenter);

    QRectF label = m_geometry.label;
    const qreal room = mark.anchorLeft ? label.right() - kEdge : area->width() - kEdge - label.left();
    // The largest text size (down to 12) at which the text fits with the least padding.
    int size = kLabelFont;
    qreal textWidth = QFontMetricsF(AppTextStyles::font(size)).horizontalAdvance(text);
    while (size > kLabelFontMin && textWidth + 2 * kLabelPaddingMin > room) {
        --size;
        textWidth = QFontMetricsF(AppTextStyles::font(size)).horizontalAdvance(text);
    }
    m_text->setTextSize(size);
    const qreal width = qMin(room, qMax(label.width(), textWidth + 2 * kLabelPadding));
    if (mark.anchorLeft)
        label.setLeft(label.right() - width);
    else
        label.setWidth(width);
    const int padding = qBound(kLabelPaddingMin, int((width - textWidth) / 2), kLabelPadding);
    m_label->setPadding(padding, 0);
    m_label->setGeometry(QRect(QPoint(qRound(label.left()), qRound(label.top())),
                               QSize(qRound(label.width()), int(AiMarkGeometry::kLabelHeight))));
    m_label->setOnTap(std::move(onTap));
}

AiMarkWidget::~AiMarkWidget()
{
    delete m_label.data();
}

QString AiMarkWidget::labelText() const
{
    return m_text ? m_text->text() : QString();
}

QLineF AiMarkWidget::drawnLine() const
{
    return m_geometry.line.translated(-QPointF(pos()));
}

void AiMarkWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The faint outline colour, a little stronger so that dots stay visible on the picture's fill.
    const QColor faint = AppTheme::lerp(AppColors::outlineVariant(), AppColors::outline(), 0.35);
    p.setPen(QPen(faint, 1.2));
    p.drawLine(drawnLine());
    p.setPen(Qt::NoPen);
    p.setBrush(faint);
    const QPointF dot = m_geometry.dot - QPointF(pos());
    p.drawEllipse(dot, AiMarkGeometry::kDot / 2, AiMarkGeometry::kDot / 2);
}
