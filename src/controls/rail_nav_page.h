#pragma once

#include "controls/rail_widget.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>

class QStackedWidget;

// A section with a second rail of its own: the rail, always extended and raised, beside the page of
// the selected entry. Pages are made when first shown and kept.
class RailNavPage : public QWidget {
    Q_OBJECT
public:
    using PageMaker = std::function<QWidget *(int index)>;

    // showRail false puts an empty area where the rail would be (a section without the right to it).
    RailNavPage(const QString &header, QList<RailWidget::Entry> entries, PageMaker pages, bool showRail,
                QWidget *parent = nullptr);

    RailWidget *rail() const { return m_rail; }
    QWidget *currentPage() const;
    // Shows entry index at once.
    void select(int index);
    // The user chose entry index on the rail: shown once the unsaved-changes guard agreed to leave
    // the current page, else the rail goes back to the current entry.
    QCoro::Task<> choose(int index);

private:
    RailWidget *m_rail = nullptr;
    QStackedWidget *m_pages;
    PageMaker m_maker;
    QList<QWidget *> m_made;
    int m_current = -1;
};
