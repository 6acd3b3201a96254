/*
 * Builds a vertical navigation rail with one SurfaceButton per entry, kept in an inner entries box
 * inside a column that may also hold a header, a leading control and a trailing control. rebuild
 * throws the buttons away and makes them again at the collapsed or extended width. restyle then
 * recolours them from m_selected and the current theme. A tap on a button sets the selection and
 * emits selected. paintEvent fills the background and draws either a soft shadow strip (elevated)
 * or a faint divider line along the right edge.
 */
#include "controls/rail_widget.h"

#include "controls/icon_widget.h"
#include "controls/surface_button.h"
#include "controls/text_widget.h"
#include "ui/app_theme.h"

#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

namespace {
// Rail widths without the 6-pixel shadow strip; rebuild adds 6 when elevated, so an extended
// raised rail is 174 wide.
constexpr int kCollapsedWidth = 72;
constexpr int kExtendedWidth = 168;
} // namespace

RailWidget::RailWidget(QList<Entry> entries, QWidget *parent) : QWidget(parent), m_entries(std::move(entries))
{
    setObjectName(QStringLiteral("rail"));
    setAttribute(Qt::WA_StyledBackground, false);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(8, 12, 8, 12);
    m_column->setSpacing(6);
    m_entriesBox = new QVBoxLayout;
    m_entriesBox->setSpacing(4);
    m_column->addLayout(m_entriesBox);
    // The stretch sits below the entries, so a trailing control added later lands at the bottom of
    // the rail.
    m_column->addStretch(1);
    // m_extended starts false, so the first build is the collapsed, icons-only form.
    rebuild();
    connect(&AppTheme::instance(), &AppTheme::changed, this, &RailWidget::restyle);
}

void RailWidget::setHeader(const QString &text)
{
    // A new header replaces the old one; it always goes first in the column.
    delete m_header;
    m_header = new TextWidget(text, 16, 500, ColorRole::primary);
    m_header->setObjectName(QStringLiteral("railHeader"));
    m_column->insertWidget(0, m_header);
}

void RailWidget::setLeading(QWidget *leading)
{
    delete m_leading;
    m_leading = leading;
    // The leading control goes right under the header when there is one, else at the top.
    m_column->insertWidget(m_header ? 1 : 0, leading, 0, Qt::AlignLeft);
}

void RailWidget::setTrailing(QWidget *trailing)
{
    delete m_trailing;
    m_trailing = trailing;
    // Appended after the stretch, so it is pinned to the bottom.
    m_column->addWidget(trailing, 0, Qt::AlignLeft);
}

void RailWidget::setExtended(bool extended)
{
    // Skips the rebuild only when the state is unchanged and buttons exist; with no buttons yet it
    // always rebuilds.
    if (m_extended == extended && !m_buttons.isEmpty())
        return;
    m_extended = extended;
    rebuild();
}

void RailWidget::setElevated(bool elevated)
{
    m_elevated = elevated;
    // The right margin keeps the contents off the 6-pixel shadow strip that paintEvent draws.
    setContentsMargins(0, 0, elevated ? 6 : 0, 0);
    update();
}

void RailWidget::setSelectedIndex(int index)
{
    // An out-of-range index is ignored: the selection stays and nothing is restyled.
    if (index < 0 || index >= m_entries.size())
        return;
    m_selected = index;
    restyle();
}

void RailWidget::restyle()
{
    for (int i = 0; i < m_buttons.size(); ++i) {
        const bool on = i == m_selected;
        const ThemeColor color = on ? ThemeColor(ColorRole::primary) : ThemeColor(ColorRole::onSurface);
        m_buttons[i]->setBackground(on ? ThemeColor(ColorRole::primaryContainer) : ThemeColor());
        m_icons[i]->setColor(color.resolve());
        // Labels are null in the collapsed form, which has icons only.
        if (m_labels[i]) {
            m_labels[i]->setColor(color);
            m_labels[i]->setWeight(on ? 600 : 500);
        }
        m_buttons[i]->update();
    }
}

void RailWidget::rebuild()
{
    // Icons and labels were added to each button's layout and so are its children; deleting the
    // button removes them too.
    for (auto *b : m_buttons)
        delete b;
    m_buttons.clear();
    m_icons.clear();
    m_labels.clear();
    // For example, collapsed and flat gives 72, and extended and elevated gives 168 + 6 = 174.
    setFixedWidth((m_extended ? kExtendedWidth : kCollapsedWidth) + (m_elevated ? 6 : 0));
    for (int i = 0; i < m_entries.size(); ++i) {
        auto *button = new SurfaceButton(this);
        button->setObjectName(QStringLiteral("railEntry%1").arg(i));
        button->setToolTip(m_entries[i].label);
        button->setRadius(18);
        // No horizontal padding when collapsed, so the centred icon has the full 72-pixel button.
        button->setPadding(m_extended ? 14 : 0, 8);
        auto *icon = IconWidget::icon(m_entries[i].icon, 24);
        button->addContent(icon, 0, m_extended ? Qt::AlignVCenter : Qt::AlignCenter);
        TextWidget *label = nullptr;
        if (m_extended) {
            label = new TextWidget(m_entries[i].label, 14, 500, ColorRole::onSurface);
            button->addContent(label, 1);
        }
        button->setFixedHeight(44);
        // Selecting only restyles the buttons: the one clicked stays alive through its own click.
        button->setOnTap([this, i] {
            setSelectedIndex(i);
            emit selected(i);
        });
        m_entriesBox->addWidget(button);
        m_buttons << button;
        m_icons << icon;
        m_labels << label;
    }
    // m_selected survives rebuilds, so the new buttons show the same selection.
    restyle();
}

void RailWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The painted surface leaves out the 6-pixel shadow strip on the right when elevated.
    const QRect surface = rect().adjusted(0, 0, m_elevated ? -6 : 0, 0);
    p.fillRect(surface, AppColors::background());
    if (m_elevated) {
        // The shadow fades from black at alpha 40 to transparent across the 6 pixels beside the
        // surface.
        QLinearGradient shade(surface.topRight(), surface.topRight() + QPoint(6, 0));
        shade.setColorAt(0, QColor(0, 0, 0, 40));
        shade.setColorAt(1, QColor(0, 0, 0, 0));
        p.fillRect(QRect(surface.right() + 1, 0, 6, height()), shade);
    } else {
        QColor line = AppColors::outline();
        line.setAlphaF(0.25f);
        // Without elevation, a 1-pixel line at 25% of the outline colour marks the rail's edge.
        p.fillRect(QRect(surface.right(), 0, 1, height()), line);
    }
}
