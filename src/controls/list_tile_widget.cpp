/*
 * Builds a list row: an optional leading widget, vertically centred, then a column holding
 * whichever of up to three line widgets are non-null, the column taking all spare width. The
 * string constructor turns each non-empty string into a single-line TextWidget that ends in an
 * ellipsis, then forwards to the widget constructor, so an empty string leaves that line out of
 * the column.
 */
#include "controls/list_tile_widget.h"

#include "controls/text_widget.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

QWidget *lineText(const QString &text, int size, int weight, ThemeColor color)
{
    if (text.isEmpty())
        return nullptr;
    auto *t = new TextWidget(text, size, weight, color);
    t->setMaxLines(1);
    t->setSoftWrap(false);
    t->setOverflow(TextOverflow::ellipsis);
    return t;
}

} // namespace

ListTileWidget::ListTileWidget(QWidget *leading, QWidget *title, QWidget *subtitle, QWidget *third, int gap,
                               QWidget *parent)
    : QWidget(parent), m_leading(leading), m_title(title), m_subtitle(subtitle), m_third(third)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(gap);
    if (leading)
        row->addWidget(leading, 0, Qt::AlignVCenter);
    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    bool first = true;
    for (QWidget *line : {title, subtitle, third}) {
        if (!line)
            continue;
        // Stretches go only between lines. With a title and a subtitle, the title sits at the top
        // and the subtitle at the bottom. A single line gets no stretch at all.
        if (!first)
            column->addStretch(1);
        column->addWidget(line);
        first = false;
    }
    row->addLayout(column, 1);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

ListTileWidget::ListTileWidget(QWidget *leading, const QString &title, const QString &subtitle, const QString &third,
                               int gap, QWidget *parent)
    : ListTileWidget(leading, lineText(title, 15, 500, ColorRole::onSurface),
                     lineText(subtitle, 13, 400, ColorRole::outline), lineText(third, 13, 400, ColorRole::outline), gap,
                     parent)
{
}
