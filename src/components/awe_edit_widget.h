#pragma once

#include "models/awe_model.h"

#include <QWidget>

#include <functional>

class AweEditOptsWidget;
class QVBoxLayout;
class TitleInputWidget;

// Edits one question: its title, for an indicator its unit and range, for a choice question its
// options. Option changes go into the record at once; the three texts go into it when "保存" is
// pressed, which then hands the record to the save action. textsEdited() tells of every change the
// user types into the three texts, for an owner that takes them at once (typed() gives them).
class AweEditWidget : public QWidget {
    Q_OBJECT
public:
    using Save = std::function<void(AweModel &awe)>;

    // awe may be null (nothing is shown); the record must outlive the editor or be replaced first.
    AweEditWidget(AweModel *awe, Save save, QWidget *parent = nullptr);

    void setAwe(AweModel *awe);
    AweModel *awe() const { return m_awe; }

    // Fills the inputs from the record and shows the parts of its kind.
    void redraw();
    // Copies the inputs into the record and calls the save action.
    void onSave();
    // A copy of the record with the three texts as typed; a blank question without a record.
    AweModel typed() const;

    TitleInputWidget *titleInput() const { return m_titleInput; }
    TitleInputWidget *unitInput() const { return m_unitInput; }
    TitleInputWidget *rangeInput() const { return m_rangeInput; }
    AweEditOptsWidget *optsEditor() const { return m_opts; }

signals:
    // The user changed the title, unit or range (not when the record is shown).
    void textsEdited();

private:
    AweModel *m_awe;
    Save m_onSave;
    QWidget *m_body;
    TitleInputWidget *m_titleInput;
    TitleInputWidget *m_unitInput;
    TitleInputWidget *m_rangeInput;
    QWidget *m_indicator;
    AweEditOptsWidget *m_opts;
    bool m_filling = false; // the inputs are being filled from the record
};
