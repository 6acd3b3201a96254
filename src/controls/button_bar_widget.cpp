/*
 * Builds the drop-list row button: a label that fills the row and is cut with an ellipsis,
 * followed by a delete icon button with its own tap handler.
 */
#include "controls/button_bar_widget.h"

#include "controls/button_widget.h"
#include "controls/text_widget.h"
#include "controls/themed_icon.h"

ButtonBarWidget::ButtonBarWidget(ButtonBarWidgetType kind, QWidget *parent) : SurfaceButton(parent), m_kind(kind) {}

ButtonBarWidget *ButtonBarWidget::drop(const QString &text, ThemeColor color, Tap onDelete, Tap onTap, QWidget *parent)
{
    auto *bar = new ButtonBarWidget(ButtonBarWidgetType::drop, parent);
    bar->setPadding(16, 10);
    bar->setRadius(4);
    bar->row()->setSpacing(8);
    // Stretch 1 lets the label take the free width, so long texts shrink and elide instead of
    // pushing the delete icon out of the row.
    bar->m_label = new TextWidget(text, 15, 500, color);
    bar->m_label->setSoftWrap(false);
    bar->m_label->setOverflow(TextOverflow::ellipsis);
    bar->addContent(bar->m_label, 1, Qt::AlignVCenter);
    bar->m_delete =
        ButtonWidget::icon(themedIcon(QStringLiteral("delete_forever"), 22, ColorRole::danger), std::move(onDelete));
    bar->m_delete->setObjectName(QStringLiteral("drop_delete"));
    bar->m_delete->setPadding(2, 2);
    bar->row()->addWidget(bar->m_delete, 0, Qt::AlignVCenter);
    // The button's own text mirrors the label, so the row can be found and read by its text even
    // though the drawn text belongs to the child label.
    bar->setText(text);
    bar->setFixedHeight(50);
    bar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    bar->setOnTap(std::move(onTap));
    return bar;
}
