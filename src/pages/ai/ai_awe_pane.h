#pragma once

#include "components/awe_edit_widget.h"

#include <QWidget>

#include <functional>

class AweViewWidget;
class QVBoxLayout;

// The question column of the symptom library and the checkup templates: the preview of the selected
// question ("问题预览", 300 high) above its editor ("问题定义").
class AiAwePane final : public QWidget {
    Q_OBJECT
public:
    // typed takes the editor's title, unit and range as the user types them.
    AiAwePane(int width, AweEditWidget::Save save, std::function<void(const AweModel &typed)> typed,
              QWidget *parent = nullptr);

    // The question shown and edited; null shows a blank preview and no editor. The record must
    // stay in place until the next call.
    void setAwe(AweModel *awe);

    AweViewWidget *preview() const { return m_preview; }
    AweEditWidget *editor() const { return m_editor; }

private:
    void showPreview();

    AweModel *m_awe = nullptr;
    QVBoxLayout *m_previewBox;
    AweViewWidget *m_preview = nullptr;
    AweEditWidget *m_editor;
};
