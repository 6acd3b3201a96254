#pragma once

#include "models/awe_model.h"

#include <QList>
#include <QWidget>

class AiAwesController;
class AweBarListView;
class QHBoxLayout;
class TextWidget;

// The question list of the symptom library and the checkup templates: a header with the title and,
// while questions can be added, one button per question kind; then the questions as bars, whose
// operations go to the controller.
class AiAwesColumn final : public QWidget {
    Q_OBJECT
public:
    AiAwesColumn(const QString &title, AiAwesController *controller, QWidget *parent = nullptr);

    // Shows the questions with one selected (or -1), and the add buttons when canAdd.
    void show(const QList<AweModel> &awes, int selected, bool canAdd);
    // A message under the header (why the questions cannot be shown), or none when empty.
    void setError(const QString &error);

    AweBarListView *list() const { return m_list; }
    QWidget *addButtons() const { return m_buttons; }

private:
    AweBarListView *m_list;
    QWidget *m_buttons;
    TextWidget *m_error;
};
