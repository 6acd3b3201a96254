#pragma once

#include "models/awe_model.h"

#include <QWidget>

class QVBoxLayout;
class TitleInputWidget;

// The option list of a choice question. Option changes are made in the given record at once.
class AweEditOptsWidget : public QWidget {
    Q_OBJECT
public:
    // The record must outlive the editor, or be replaced with setAwe() first.
    explicit AweEditOptsWidget(AweModel *awe, QWidget *parent = nullptr);

    void setAwe(AweModel *awe);
    AweModel *awe() const { return m_awe; }
    bool adding() const { return m_adding; }

    // Redraws the options and the action row from the record.
    void redraw();

    // Flips between adding and not adding; the typed texts stay for the next time.
    void onToggleAdding();
    // Appends an option made of the typed texts and leaves the adding state.
    void onConfirm();
    void onRemove(int index);

    // The code of the next option: the number of options, or the next larger one not in use (so
    // that codes stay unique after a removal).
    static QString nextOptionCode(const AweModel &awe);

    TitleInputWidget *optionInput() const { return m_optionInput; }
    TitleInputWidget *branchInput() const { return m_branchInput; }

signals:
    // The record's option list changed.
    void optionsChanged();

private:
    AweModel *m_awe;
    bool m_adding = false;
    QVBoxLayout *m_options;
    class SurfaceButton *m_addButton;
    class SurfaceButton *m_cancelButton;
    class SurfaceButton *m_confirmButton;
    QWidget *m_inputArea;
    TitleInputWidget *m_optionInput;
    TitleInputWidget *m_branchInput;
};
