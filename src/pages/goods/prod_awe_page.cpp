/*
 * Builds the questionnaire tab: an app bar whose actions and Ctrl+S call the ProdAweController, an
 * error line, and three side-by-side panels for the branches with the current branch's filter, the
 * questions of the current branch, and the preview and editor of the current question. The list
 * views' tap, up, down and delete signals go straight to controller slots with the row index. The
 * controller's changes come back through redraw, which rebuilds the rows, the filter editor, the
 * preview and the editor's record from controller state each time. Without the goodsSpec right
 * only the bar is built, m_c stays null and redraw does nothing.
 */
#include "pages/goods/prod_awe_page.h"

#include "components/awe_bar_list_view.h"
#include "components/awe_edit_opts_widget.h"
#include "components/awe_edit_widget.h"
#include "components/awe_parts.h"
#include "components/awe_view_widget.h"
#include "components/filter_edit_widget.h"
#include "controls/button_flat_widget.h"
#include "controls/divider_widget.h"
#include "controls/text_widget.h"
#include "i18n/fixed_texts.h"
#include "pages/goods/goods_info_controller.h"
#include "pages/goods/prod_awe_controller.h"
#include "pages/goods/prod_tab_bar.h"
#include "services/qel_acl.h"
#include "services/session.h"
#include "ui/app_bar_widget.h"
#include "ui/app_theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

// Only the two list panels have fixed widths; the question panel takes the remaining width through
// its stretch factor of 1.
constexpr int kTopicsWidth = 400;
constexpr int kQuestsWidth = 500;
constexpr int kFilterHeight = 200;
constexpr int kEditorHeight = 300;

// A panel painted in a colour of the current theme, so that it follows a theme switch.
class TintedPanel final : public QWidget {
public:
    // Holds a function rather than a QColor, so the colour is looked up again at every paint and a
    // theme switch shows at the next repaint.
    explicit TintedPanel(QColor (*color)(), const QString &name) : m_color(color)
    {
        setObjectName(name);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), m_color());
    }

private:
    QColor (*m_color)();
};

// Leaves no top margin because each panel starts with a heading that is fixed at 40 pixels high.
QVBoxLayout *panelColumn(QWidget *panel)
{
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(10, 0, 10, 10);
    column->setSpacing(6);
    return column;
}

// Kept to one line at a fixed height, so the headings of all three panels line up.
TextWidget *heading(const QString &text, ThemeColor color = {})
{
    auto *title = new TextWidget(text, 16, 500, color);
    title->setSoftWrap(false);
    title->setFixedHeight(40);
    return title;
}

// The content follows the viewport's width with no horizontal scroll bar, and both backgrounds are
// left unpainted so the tinted panel shows through.
QScrollArea *scrolled(QWidget *content, const QString &name)
{
    auto *scroll = new QScrollArea;
    scroll->setObjectName(name);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    scroll->setWidget(content);
    return scroll;
}

// "分支#n" with the branch's number.
QString branchLabel(const QString &number)
{
    // For example, the number "2" gives aweTitleOr(kTopicBranch) followed by "#2".
    return aweTitleOr(kTopicBranch) + QStringLiteral("#") + number;
}

// A fixed colour for the branch bars that does not change with the theme.
QColor indigo()
{
    return QColor(0xFF5C6BC0u);
}

} // namespace

ProdAwePage::ProdAwePage(GoodsInfoController *editor, QWidget *parent) : PageWidget(parent)
{
    setObjectName(QStringLiteral("prod_awe_page"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The bar is added before the right is checked, so a tab without the right still shows its
    // title and note.
    m_bar = prodTabBar(fixedText("用户下单前，须先填报该项，可不设置"));
    column->addWidget(m_bar);
    if (!Session::to().hasAcl(QelMods::goodsSpec)) {
        column->addStretch(1);
        return;
    }

    // Built only with the right, from the project ID the editor controller holds; every connection
    // below uses this pointer.
    m_c = new ProdAweController(editor->idText);
    // A click on the tab's background takes the focus, so that its keys (F5, Ctrl+S) work there.
    setFocusPolicy(Qt::ClickFocus);
    // The lambdas capture the controller, not the page.
    ProdAweController *c = m_c;
    const ThemeColor blue(AppColors::base().info);
    const ThemeColor green(AppColors::green());
    struct Action {
        const char *label;
        const char *icon;
        ThemeColor color;
        std::function<void()> tap;
    };
    // The order matters: action(i), the object names prod_awe_action_0 to prod_awe_action_5, and
    // last() at the tooltip below all rely on it, with save last.
    const Action actions[] = {
        {"添加分支", "pages", blue, [c] { c->onAddTopic(); }},
        {"添加选择题", "adjust", green, [c] { c->onAddQuest(kAweChoice); }},
        {"添加指标题", "insert_chart_outlined", green, [c] { c->onAddQuest(kAweIndicator); }},
        {"添加文本题", "comment", green, [c] { c->onAddQuest(kAweText); }},
        {"添加图片题", "image", green, [c] { c->onAddQuest(kAwePicture); }},
        {"保存", "save", blue, [c] { c->onSaveDue(); }},
    };
    for (const Action &a : actions) {
        auto *button = new ButtonFlatWidget(fixedText(a.label), QString::fromLatin1(a.icon), a.tap,
                                            ButtonFlatOptions{.color = a.color});
        button->setObjectName(QStringLiteral("prod_awe_action_") + QString::number(m_actions.size()));
        m_bar->addAction(button);
        m_actions.append(button);
    }
    m_actions.last()->setToolTip(fixedText("保存") + QStringLiteral(" (Ctrl+S)"));
    m_bar->setTrailingSpace(8);
    // WidgetWithChildrenShortcut limits Ctrl+S to focus inside this page, so it cannot clash with
    // the same key on another tab.
    auto *saveKey = new QShortcut(QKeySequence::Save, this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(saveKey, &QShortcut::activated, this, [c] { c->onSaveDue(); });

    // Starts empty; each redraw copies the controller's readError into it.
    m_error = new TextWidget(QString(), 14, 500, ColorRole::error);
    m_error->setObjectName(QStringLiteral("prod_awe_error"));
    m_error->setContentsMargins(16, 8, 16, 8);
    column->addWidget(m_error);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    buildTopicsPanel();
    buildQuestsPanel();
    buildQuestPanel();
    row->addWidget(m_topicsPanel);
    row->addWidget(m_questsPanel);
    row->addWidget(m_questPanel, 1);
    // Keeps the shown panels at the left while the last one is hidden.
    row->addStretch(0);
    column->addLayout(row, 1);

    // An empty id list draws everything (see the check at the top of redraw).
    setController(m_c);
    redraw({});
}

void ProdAwePage::buildTopicsPanel()
{
    // Must run after m_c is set, since the list signals are connected to it.
    m_topicsPanel = new TintedPanel(&AppColors::lightBlue, QStringLiteral("prod_awe_topics"));
    m_topicsPanel->setFixedWidth(kTopicsWidth);
    QVBoxLayout *column = panelColumn(m_topicsPanel);
    column->addWidget(heading(fixedText("分支定义")));

    m_topics = new AweBarListView;
    m_topics->setObjectName(QStringLiteral("prod_awe_topic_list"));
    m_topics->setColor(indigo());
    ProdAweController *c = m_c;
    connect(m_topics, &AweBarListView::tapped, c, &ProdAweController::onTopicTap);
    connect(m_topics, &AweBarListView::upRequested, c, &ProdAweController::onUpTopic);
    connect(m_topics, &AweBarListView::downRequested, c, &ProdAweController::onDownTopic);
    connect(m_topics, &AweBarListView::deleteRequested, c, &ProdAweController::onTopicDel);
    column->addWidget(m_topics, 1);

    m_filterTitle = new TextWidget(QString(), 15, 500);
    m_filterTitle->setObjectName(QStringLiteral("prod_awe_filter_title"));
    m_filterTitle->setSoftWrap(false);
    column->addWidget(m_filterTitle);
    // The box keeps its height while redraw replaces the filter editor inside it.
    m_filterBox = new QWidget;
    m_filterBox->setObjectName(QStringLiteral("prod_awe_filter_box"));
    m_filterBox->setFixedHeight(kFilterHeight);
    auto *filterColumn = new QVBoxLayout(m_filterBox);
    filterColumn->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_filterBox);
}

void ProdAwePage::buildQuestsPanel()
{
    m_questsPanel = new TintedPanel(&AppColors::lightGreen, QStringLiteral("prod_awe_quests"));
    m_questsPanel->setFixedWidth(kQuestsWidth);
    QVBoxLayout *column = panelColumn(m_questsPanel);
    m_questsTitle = heading(QString(), ColorRole::primary);
    m_questsTitle->setObjectName(QStringLiteral("prod_awe_quests_title"));
    column->addWidget(m_questsTitle);

    m_quests = new AweBarListView;
    m_quests->setObjectName(QStringLiteral("prod_awe_quest_list"));
    m_quests->setColor(AppColors::green());
    ProdAweController *c = m_c;
    connect(m_quests, &AweBarListView::tapped, c, &ProdAweController::onQuestTap);
    connect(m_quests, &AweBarListView::upRequested, c, &ProdAweController::onUpQuest);
    connect(m_quests, &AweBarListView::downRequested, c, &ProdAweController::onDownQuest);
    connect(m_quests, &AweBarListView::deleteRequested, c, &ProdAweController::onDelQuest);
    column->addWidget(m_quests, 1);
}

void ProdAwePage::buildQuestPanel()
{
    m_questPanel = new TintedPanel(&AppColors::lightBlue, QStringLiteral("prod_awe_quest"));
    QVBoxLayout *column = panelColumn(m_questPanel);
    column->addWidget(heading(fixedText("预览")));
    auto *previewContent = new QWidget;
    m_previewBox = new QVBoxLayout(previewContent);
    m_previewBox->setContentsMargins(0, 0, 0, 0);
    column->addWidget(scrolled(previewContent, QStringLiteral("prod_awe_preview")), 1);
    column->addWidget(new DividerWidget);
    column->addWidget(heading(fixedText("问题定义")));

    ProdAweController *c = m_c;
    // The editor starts without a record; redraw hands it the current question, and its save
    // callback passes the edited question to onSaveQuest.
    m_editor = new AweEditWidget(nullptr, [c](AweModel &quest) { c->onSaveQuest(quest); });
    m_editor->setObjectName(QStringLiteral("prod_awe_editor"));
    // Options change in the record at once: the preview follows.
    connect(m_editor->optsEditor(), &AweEditOptsWidget::optionsChanged, this, [this] { showPreview(); });
    QScrollArea *editorScroll = scrolled(m_editor, QStringLiteral("prod_awe_editor_scroll"));
    // The editor keeps a fixed height while the preview above it takes the rest of the panel.
    editorScroll->setFixedHeight(kEditorHeight);
    column->addWidget(editorScroll);
}

void ProdAwePage::redraw(const QStringList &ids)
{
    // Returns without the right, or when the redraw ids do not name this page.
    if (!m_c || (!ids.isEmpty() && !ids.contains(QString::fromLatin1(ProdAweController::kRedraw))))
        return;
    ProdAweController *c = m_c;
    m_error->setText(c->readError);

    // Branches, and the filter of the current one rebuilt from the record.
    const TopicsModel &q = c->questionnaire;
    // Hidden only when the topic list is absent; an empty list still shows the panel.
    m_topicsPanel->setVisible(q.topics.has_value());
    QList<AweBarListView::Row> topicRows;
    if (q.topics) {
        for (const TopicModel &topic : *q.topics)
            topicRows.append({qint64(kTopicMain), branchLabel(topic.id.value_or(QString()))});
    }
    m_topics->setRows(std::move(topicRows), -1);
    // The titles number branches from the index, starting at 1 (topicIndex 0 gives "#1"), while
    // the rows above are labelled with each topic's id.
    const QString branchNumber = QString::number(c->topicIndex + 1);
    m_filterTitle->setText(branchLabel(branchNumber) + QStringLiteral(" ") + fixedText("过滤条件"));
    awe_parts::clearLayout(m_filterBox->layout());
    // Reset before any rebuild, so filterEditor() is null whenever no editor is built.
    m_filter = nullptr;
    const TopicModel *topic = c->currentTopic();
    const bool anyTopic = q.topics && !q.topics->isEmpty();
    m_filterTitle->setVisible(anyTopic);
    m_filterBox->setVisible(anyTopic);
    if (anyTopic) {
        // With branches present but no current one, or a branch without a filter, the editor
        // starts from an empty FilterModel.
        const FilterModel filter = topic && topic->filter ? *topic->filter : FilterModel();
        m_filter = new FilterEditWidget(filter, [c](const FilterModel &f) { c->onSetFilter(f); });
        m_filter->setObjectName(QStringLiteral("prod_awe_filter"));
        m_filterBox->layout()->addWidget(m_filter);
        // Shown now, not once the event loop has come round: the editor is read right after a redraw.
        m_filter->show();
    }

    // The questions of the current branch.
    const bool anyQuest = topic && !topic->awes.isEmpty();
    // Hidden when the current branch is missing or has no questions.
    m_questsPanel->setVisible(anyQuest);
    m_questsTitle->setText(branchLabel(branchNumber) + QStringLiteral(" ") + fixedText("题集"));
    QList<AweBarListView::Row> questRows;
    if (topic) {
        for (const AweModel &awe : topic->awes)
            questRows.append({awe.tp, awe.title});
    }
    m_quests->setRows(std::move(questRows), -1);

    // The current question: its preview and its editor.
    AweModel *quest = c->currentQuest();
    // The preview and the editor are still given the null question when the panel is hidden.
    m_questPanel->setVisible(quest != nullptr);
    showPreview();
    m_editor->setAwe(quest);
}

// Called from redraw and whenever the editor's options change; builds a new view of the current
// question each time.
void ProdAwePage::showPreview()
{
    awe_parts::clearLayout(m_previewBox);
    m_preview = new AweViewWidget(m_c->currentQuest());
    m_preview->setObjectName(QStringLiteral("prod_awe_preview_view"));
    m_previewBox->addWidget(m_preview);
    // The stretch keeps the preview at the top of its scroll area.
    m_previewBox->addStretch();
    // Shown at once, as the filter editor is, so the preview can be read right after a redraw.
    m_preview->show();
}
