#pragma once

#include "pages/ai/ai_check_controller.h"
#include "ui/page_widget.h"

class AiAwePane;
class AiAwesColumn;
class AweBarListView;
class ButtonWidget;
class SurfaceButton;
class TitleInputWidget;

// "体检指标模板库": the templates with their name editor, the questions of the selected template,
// and the preview and editor of the selected question. Ctrl+S stores the questions.
class AiCheckPage final : public PageWidget {
    Q_OBJECT
public:
    explicit AiCheckPage(QWidget *parent = nullptr);
    ~AiCheckPage() override;

    AiCheckController *checkController() const { return m_controller; }
    AweBarListView *templateList() const { return m_tpls; }
    SurfaceButton *addButton() const { return m_add; }
    QWidget *templateEditor() const { return m_editor; }
    TitleInputWidget *nameInput() const { return m_name; }
    ButtonWidget *saveTemplateButton() const { return m_saveTpl; }
    AiAwesColumn *awesColumn() const { return m_awes; }
    AiAwePane *awePane() const { return m_pane; }

    // The first control: the template list.
    QWidget *focusTarget() override;

protected:
    void redraw(const QStringList &ids) override;

private:
    QWidget *makeTemplateColumn();

    AiCheckController *m_controller;
    AweBarListView *m_tpls = nullptr;
    SurfaceButton *m_add = nullptr;
    QWidget *m_editor = nullptr;
    TitleInputWidget *m_name = nullptr;
    ButtonWidget *m_saveTpl = nullptr;
    AiAwesColumn *m_awes = nullptr;
    AiAwePane *m_pane = nullptr;
};
