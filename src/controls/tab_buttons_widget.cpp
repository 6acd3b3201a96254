/*
 * Lays out a horizontally scrolling row of text buttons that act as tabs. A tap only emits tapped
 * with the button's index. setSelected moves the highlight by restyling the previously selected
 * and the newly selected button, then scrolls the new one into view. Scroll bars are hidden, so
 * the wheel handler moves the row.
 */
#include "controls/tab_buttons_widget.h"

#include "controls/button_widget.h"
#include "controls/text_widget.h"

#include <QHBoxLayout>
#include <QScrollBar>
#include <QWheelEvent>

TabButtonsWidget::TabButtonsWidget(const QStringList &labels, int selected, Options options, QWidget *parent)
    : QScrollArea(parent)
{
    setObjectName(QStringLiteral("tabButtons"));
    setFrameShape(QFrame::NoFrame);
    // With both bars hidden, wheelEvent and ensureWidgetVisible are the only things that scroll
    // the row.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    setFocusPolicy(Qt::NoFocus);
    viewport()->setAutoFillBackground(false);

    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    auto *row = new QHBoxLayout(content);
    // The left margin is the configured indent; 8 on the right and 4 above and below.
    row->setContentsMargins(options.indent, 4, 8, 4);
    row->setSpacing(options.spacing);
    for (int i = 0; i < labels.size(); ++i) {
        // The lambda only emits tapped, so the highlight moves only when the owner calls
        // setSelected.
        auto *button = ButtonWidget::textFilled(labels.at(i), Qt::transparent, ColorRole::primary, options.radius,
                                                [this, i] { emit tapped(i); });
        button->setObjectName(QStringLiteral("tab_%1").arg(i));
        button->setFixedHeight(options.height);
        row->addWidget(button);
        m_buttons.append(button);
    }
    // The stretch keeps the buttons packed to the left when they fit.
    row->addStretch(1);
    setWidget(content);
    // The extra 8 covers the 4-pixel margins above and below the buttons.
    setFixedHeight(options.height + 8);
    setSelected(selected);
}

void TabButtonsWidget::restyle(int index)
{
    ButtonWidget *button = m_buttons.value(index);
    if (!button)
        return;
    const bool on = index == m_selected;
    button->setBackground(on ? ThemeColor(ColorRole::primary) : ThemeColor(Qt::transparent));
    if (button->label())
        button->label()->setColor(on ? ColorRole::onPrimary : ColorRole::primary);
}

void TabButtonsWidget::setSelected(int index)
{
    const int before = m_selected;
    m_selected = index;
    // Both the old and the new index are restyled; an index with no button is skipped by restyle.
    restyle(before);
    restyle(index);
    if (ButtonWidget *button = m_buttons.value(index))
        ensureWidgetVisible(button, 8, 0);
}

QString TabButtonsWidget::label(int index) const
{
    const ButtonWidget *button = m_buttons.value(index);
    return button ? button->text() : QString();
}

void TabButtonsWidget::setLabel(int index, const QString &label)
{
    // The label is set only when it differs from the current text.
    if (ButtonWidget *button = m_buttons.value(index))
        if (button->text() != label)
            button->setLabelText(label);
}

void TabButtonsWidget::wheelEvent(QWheelEvent *event)
{
    // The row only scrolls sideways: an up-and-down wheel moves it too.
    const QPoint delta = event->angleDelta();
    // Horizontal movement is used if there is any, else the vertical one; an upward wheel notch of
    // 120 moves the row 120 to the left.
    const int step = delta.x() != 0 ? delta.x() : delta.y();
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() - step);
    // Accepted, so the wheel does not also scroll a parent.
    event->accept();
}
