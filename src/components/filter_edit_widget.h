#pragma once

#include "models/topic_model.h"

#include <QWidget>

#include <functional>

class SurfaceButton;
class TitleInputWidget;
class TitleWidget;
class ToggleSwitch;

// Edits the conditions of a branch topic: first application only, gender, age. A removed condition
// is only hidden, keeping its value, until "设定" builds the new filter without it and hands it to
// the save action.
class FilterEditWidget : public QWidget {
    Q_OBJECT
public:
    using Save = std::function<void(const FilterModel &filter)>;

    FilterEditWidget(const FilterModel &filter, Save save, QWidget *parent = nullptr);

    bool setAge() const { return m_setAge; }
    bool setGender() const { return m_setGender; }
    bool setFirst() const { return m_setFirst; }
    bool isMale() const { return m_isMale; }
    bool isFirst() const { return m_isFirst; }
    QString ageText() const;

    // The filter the editor stands for now.
    FilterModel filter() const;
    // Builds the filter and calls the save action.
    void onSet();

private:
    struct ConditionRow {
        QWidget *active = nullptr;
        SurfaceButton *add = nullptr;
    };
    ConditionRow addRow(class QVBoxLayout *column, const QString &name, const QString &addText, QWidget *content,
                        bool *flag);
    void showRows();

    Save m_onSave;
    bool m_setAge;
    bool m_setGender;
    bool m_setFirst;
    bool m_isMale;
    bool m_isFirst;
    ConditionRow m_firstRow;
    ConditionRow m_genderRow;
    ConditionRow m_ageRow;
    TitleWidget *m_firstLabel;
    TitleWidget *m_genderLabel;
    TitleInputWidget *m_ageInput;
};
