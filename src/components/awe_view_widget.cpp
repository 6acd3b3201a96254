#include "components/awe_view_widget.h"

#include "controls/check_widget.h"
#include "controls/image_widget.h"
#include "controls/text_widget.h"
#include "ui/app_theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// An empty outlined box standing for an input the filling user will have.
class InputBox final : public QWidget {
public:
    InputBox(int width, int height)
    {
        setObjectName(QStringLiteral("awe_view_box"));
        setFixedSize(width, height);
    }

    // Up to this wide, narrower when the window leaves less room.
    void setWidthLimit(int width)
    {
        setMinimumWidth(qMin(40, width));
        setMaximumWidth(width);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(AppColors::outline(), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    }
};

TextWidget *text(const QString &value, const QString &name)
{
    auto *t = new TextWidget(value, 15, 500);
    t->setObjectName(name);
    return t;
}

} // namespace

AweViewWidget::AweViewWidget(const AweModel *awe, QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (!awe)
        return;
    m_kind = awe->tp;
    switch (awe->tp) {
    case kAweChoice: {
        m_title = text(awe->title, QStringLiteral("awe_view_title"));
        column->addWidget(m_title);
        column->addSpacing(5);
        const QList<AweOptx> opts = awe->opts.value_or(QList<AweOptx>());
        const QString group = opts.isEmpty() ? QString() : opts.first().op.value_or(QString());
        for (const AweOptx &opt : opts) {
            auto *radio = new RadioWidget(opt.title.value_or(QString()), opt.op.value_or(QString()), group,
                                          [](const QVariant &) {});
            radio->setObjectName(QStringLiteral("awe_view_radio"));
            radio->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            m_radios.append(radio);
            column->addWidget(radio);
        }
        break;
    }
    case kAweIndicator: {
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        m_title = text(awe->title, QStringLiteral("awe_view_title"));
        m_box = new InputBox(60, 32);
        m_unit = text(awe->unit.value_or(QString()), QStringLiteral("awe_view_unit"));
        row->addWidget(m_title);
        row->addWidget(m_box);
        row->addWidget(m_unit);
        const QString range = awe->range.value_or(QString());
        if (!range.isEmpty()) {
            m_range = text(QStringLiteral("[") + range + QStringLiteral("]"), QStringLiteral("awe_view_range"));
            row->addWidget(m_range);
        }
        row->addStretch();
        column->addLayout(row);
        break;
    }
    case kAweText:
        m_title = text(awe->title, QStringLiteral("awe_view_title"));
        column->addWidget(m_title);
        column->addSpacing(5);
        m_box = new InputBox(400, 100);
        column->addWidget(m_box);
        break;
    case kAwePicture: {
        m_title = text(awe->title, QStringLiteral("awe_view_title"));
        column->addWidget(m_title);
        column->addSpacing(5);
        auto *picture = new ImageWidget(QStringLiteral("assets/images/holder.png"), ImageWidgetType::asset);
        picture->setObjectName(QStringLiteral("awe_view_picture"));
        picture->setBoxSize(330, 220).setFit(ImageFit::contain).setRadius(0);
        m_picture = picture;
        column->addWidget(picture, 0, Qt::AlignLeft);
        break;
    }
    default:
        break;
    }
}

void AweViewWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_window != window()) {
        if (m_window)
            m_window->removeEventFilter(this);
        m_window = window();
        m_window->installEventFilter(this);
    }
    fitToWindow();
}

bool AweViewWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Resize)
        fitToWindow();
    return QWidget::eventFilter(watched, event);
}

void AweViewWidget::fitToWindow()
{
    const int windowWidth = window()->width();
    const int wide = qMax(40, windowWidth - 80);
    if (m_kind == kAweIndicator) {
        m_title->setMaximumWidth(qMax(20, windowWidth / 4));
        m_unit->setMaximumWidth(qMax(20, windowWidth / 4));
        if (m_range)
            m_range->setMaximumWidth(qMax(20, windowWidth / 2));
    } else if (m_title) {
        m_title->setMaximumWidth(wide);
    }
    if (m_kind == kAweText && m_box)
        static_cast<InputBox *>(m_box)->setWidthLimit(wide);
}
