#pragma once

#include "ui/page_widget.h"

class AppBarWidget;
class AweBarListView;
class AweEditWidget;
class AweViewWidget;
class ButtonFlatWidget;
class FilterEditWidget;
class GoodsInfoController;
class ProdAweController;
class QVBoxLayout;
class TextWidget;

// The project editor's tab of the questionnaire ("申请填报"): the branches with the filter of the
// current one, the questions of the current branch, and the preview and editor of the current
// question. Ctrl+S saves, F5 reloads. Empty without the right goodsSpec.
class ProdAwePage final : public PageWidget {
    Q_OBJECT
public:
    explicit ProdAwePage(GoodsInfoController *editor, QWidget *parent = nullptr);

    // Null without the right.
    ProdAweController *aweController() const { return m_c; }
    bool allowed() const { return m_c != nullptr; }

    AppBarWidget *appBar() const { return m_bar; }
    // The app bar's actions: add branch, the four question kinds, save.
    ButtonFlatWidget *action(int i) const { return m_actions.value(i); }
    TextWidget *errorText() const { return m_error; }
    QWidget *topicsPanel() const { return m_topicsPanel; }
    QWidget *questsPanel() const { return m_questsPanel; }
    QWidget *questPanel() const { return m_questPanel; }
    AweBarListView *topicList() const { return m_topics; }
    AweBarListView *questList() const { return m_quests; }
    TextWidget *filterTitle() const { return m_filterTitle; }
    FilterEditWidget *filterEditor() const { return m_filter; }
    TextWidget *questsTitle() const { return m_questsTitle; }
    AweViewWidget *preview() const { return m_preview; }
    AweEditWidget *questEditor() const { return m_editor; }

protected:
    void redraw(const QStringList &ids) override;

private:
    void buildTopicsPanel();
    void buildQuestsPanel();
    void buildQuestPanel();
    void showPreview();

    ProdAweController *m_c = nullptr;
    AppBarWidget *m_bar;
    QList<ButtonFlatWidget *> m_actions;
    TextWidget *m_error = nullptr;
    QWidget *m_topicsPanel = nullptr;
    QWidget *m_questsPanel = nullptr;
    QWidget *m_questPanel = nullptr;
    AweBarListView *m_topics = nullptr;
    TextWidget *m_filterTitle = nullptr;
    QWidget *m_filterBox = nullptr;
    FilterEditWidget *m_filter = nullptr;
    TextWidget *m_questsTitle = nullptr;
    AweBarListView *m_quests = nullptr;
    QVBoxLayout *m_previewBox = nullptr;
    AweViewWidget *m_preview = nullptr;
    AweEditWidget *m_editor = nullptr;
};
