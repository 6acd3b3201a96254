#pragma once

#include "controls/form_dialog.h"

#include <QPointer>

class CheckWidget;
class DateRangeWidget;
class RequIndexController;

// "导出条件": whether the export takes the list's keyword and its tab's status, and the date range.
// The choices live in the list's controller and stay for the next export; "确定" closes the dialog
// and starts the export.
class RequExportDialog final : public FormDialog {
    Q_OBJECT
public:
    explicit RequExportDialog(RequIndexController *controller, QWidget *parent = nullptr);

    CheckWidget *keyCheck() const { return m_key; }
    CheckWidget *statCheck() const { return m_stat; }
    DateRangeWidget *range() const { return m_range; }

private:
    void sync();

    QPointer<RequIndexController> m_controller;
    CheckWidget *m_key;
    CheckWidget *m_stat;
    DateRangeWidget *m_range;
};
