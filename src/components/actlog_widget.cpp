/*
 * Builds one log entry as a vertical stack: three label/value rows for time, status and action, an
 * optional clickable picture, then a divider. The rows are kept in m_rows in that order, so
 * row(0), row(1) and row(2) return them. The picture pointer stays null when no address was given.
 */
#include "components/actlog_widget.h"

#include "controls/divider_widget.h"
#include "controls/gallery_widget.h"
#include "controls/image_widget.h"
#include "controls/title_text_widget.h"
#include "i18n/fixed_texts.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
constexpr int kLabelWidth = 80;
constexpr int kPicture = 200;
} // namespace

ActlogWidget::ActlogWidget(const QString &time, const QString &status, const QString &action, const QString &picture,
                           QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("actlog"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The rows hold references to the constructor's arguments and are used only inside this
    // constructor. Each row gets its own value width, and the action's is the widest.
    const struct {
        QString label;
        const QString &value;
        int width;
    } rows[] = {{fixedText("时间"), time, 180}, {fixedText("状态"), status, 180}, {fixedText("操作"), action, 400}};
    for (const auto &r : rows) {
        auto *line = new TitleTextWidget(r.label, kLabelWidth, r.value, r.width);
        column->addWidget(line, 0, Qt::AlignLeft);
        m_rows.append(line);
    }
    if (!picture.isEmpty()) {
        m_picture = new ImageWidget(picture, ImageWidgetType::network);
        m_picture->setObjectName(QStringLiteral("actlogPicture"));
        m_picture->setBoxSize(kPicture, kPicture);
        m_picture->setFit(ImageFit::contain);
        m_picture->setCached(true);
        m_picture->setCursor(Qt::PointingHandCursor);
        // The lambda captures the address by value, so a click opens the gallery on that one
        // image.
        connect(m_picture, &ImageWidget::clicked, this, [picture] { GalleryWidget::open({picture}, 0); });
        auto *indent = new QHBoxLayout;
        indent->setContentsMargins(30, 5, 0, 5);
        indent->addWidget(m_picture);
        indent->addStretch(1);
        column->addLayout(indent);
    }
    column->addSpacing(5);
    column->addWidget(new DividerWidget);
}

TitleTextWidget *ActlogWidget::row(int index) const
{
    // value() gives null for an index outside 0..2 instead of failing.
    return m_rows.value(index);
}
