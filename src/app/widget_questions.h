#pragma once

#include "services/questions.h"

// The questions as window-modal dialogs over the console's window; they do not block the interface.
class WidgetQuestions final : public Questions {
public:
    QCoro::Task<Unsaved> askUnsaved() override;
    QCoro::Task<bool> confirmDelete(QString what) override;
};
