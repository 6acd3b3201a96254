#pragma once

#include "pages/system/main_controller.h"

#include <QCoroTask>
#include <QList>
#include <QWidget>

class QStackedWidget;
class RailWidget;

// The side rail of sections beside the section area. Entry i shows section i at once. Sections are
// built when first shown and kept, so each keeps its state; a section the user may not open is shown
// empty (after the "err_acl" message) and asked again the next time it is chosen.
class NaviRail final : public QWidget {
    Q_OBJECT
public:
    NaviRail(MainController *controller, QList<NaviSection> sections, QWidget *parent = nullptr);

    RailWidget *rail() const { return m_rail; }
    const QList<NaviSection> &sections() const { return m_sections; }
    // Shows section index at once.
    void select(int index);
    // The user chose section index: shown once the unsaved-changes guard agreed to leave the
    // current section, else the rail goes back to it.
    QCoro::Task<> choose(int index);
    int currentIndex() const;
    QWidget *currentSection() const;

    // The page of a section, or an empty area when the right is missing.
    static QWidget *buildSection(const NaviSection &section);

private:
    RailWidget *m_rail;
    QStackedWidget *m_area;
    QList<NaviSection> m_sections;
    QList<QWidget *> m_built;
    QList<bool> m_denied;
    int m_current = -1;
};
