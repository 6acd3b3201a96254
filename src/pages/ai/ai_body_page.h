#pragma once

#include "pages/ai/ai_body_controller.h"
#include "ui/page_widget.h"

class AiAwePane;
class AiAwesColumn;
class AiBodyMapWidget;
class AweBarListView;
class QWidget;
class SurfaceButton;
class TextWidget;

// "身体部位题库": the body map, the topics of the chosen part, the questions of the selected topic,
// and the preview and editor of the selected question. Ctrl+S saves the part's library.
class AiBodyPage final : public PageWidget {
    Q_OBJECT
public:
    explicit AiBodyPage(QWidget *parent = nullptr);

    AiBodyController *bodyController() const { return m_controller; }
    AiBodyMapWidget *map() const { return m_map; }
    AweBarListView *topicList() const { return m_topics; }
    AiAwesColumn *awesColumn() const { return m_awes; }
    AiAwePane *awePane() const { return m_pane; }

    // The first control of the body map.
    QWidget *focusTarget() override;

protected:
    void redraw(const QStringList &ids) override;

private:
    QWidget *makeTopicColumn();

    AiBodyController *m_controller;
    AiBodyMapWidget *m_map = nullptr;
    TextWidget *m_topicTitle = nullptr;
    TextWidget *m_readError = nullptr;
    QWidget *m_topicButtons = nullptr;
    AweBarListView *m_topics = nullptr;
    AiAwesColumn *m_awes = nullptr;
    AiAwePane *m_pane = nullptr;
};
