/*
 * Builds the body-part question library page and keeps it in step with one AiBodyController. The
 * constructor lays out, left to right, the scrollable body map, a topic column, the question
 * column and the question editor pane, and wires each control's actions to controller slots.
 * redraw copies the controller's code, topics, questions and read error into those widgets
 * whenever the controller signals this page's redraw id.
 */
#include "pages/ai/ai_body_page.h"

#include "components/awe_bar_list_view.h"
#include "components/awe_bar_widget.h"
#include "components/awe_parts.h"
#include "controls/text_widget.h"
#include "i18n/fixed_texts.h"
#include "pages/ai/ai_awe_pane.h"
#include "pages/ai/ai_awes_column.h"
#include "pages/ai/ai_body_map_widget.h"
#include "pages/ai/ai_title_bar.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int kTopicWidth = 300;
constexpr int kPaneWidth = 320;

} // namespace

AiBodyPage::AiBodyPage(QWidget *parent) : PageWidget(parent), m_controller(new AiBodyController)
{
    setObjectName(QStringLiteral("ai_body_page"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The title bar's two callbacks refresh the library and save it through the controller.
    column->addWidget(aiTitleBar(this, fixedText("身体部位题库"), QStringLiteral("ai_body"),
                                 [this] { m_controller->onRefresh(); }, [this] { m_controller->onSave(); }));

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    m_map = new AiBodyMapWidget(m_controller);
    auto *mapScroll = new QScrollArea;
    mapScroll->setObjectName(QStringLiteral("ai_map_scroll"));
    mapScroll->setFrameShape(QFrame::NoFrame);
    mapScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mapScroll->setWidget(m_map);
    mapScroll->setWidgetResizable(true);
    // The scroll area is 12 pixels wider than the map and never scrolls sideways, so the map keeps
    // its own width.
    mapScroll->setFixedWidth(AiBodyMapWidget::kWidth + 12);
    row->addWidget(mapScroll);

    row->addWidget(makeTopicColumn());

    m_awes = new AiAwesColumn(fixedText("问题列表"), m_controller);
    row->addWidget(m_awes, 1);

    m_pane = new AiAwePane(kPaneWidth, [this](AweModel &awe) { m_controller->onSaveAwe(awe); },
                           [this](const AweModel &typed) { m_controller->onTypeAwe(typed); });
    row->addWidget(m_pane);
    column->addLayout(row, 1);

    // setController comes only after every widget exists, and the closing redraw with an empty
    // list fills them all once.
    setController(m_controller);
    redraw({});
}

QWidget *AiBodyPage::makeTopicColumn()
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("ai_topics"));
    box->setFixedWidth(kTopicWidth);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(8, 0, 8, 8);
    column->setSpacing(6);

    // The header: the title, and under it the add buttons.
    m_topicTitle = new TextWidget(QString(), 16, 500);
    m_topicTitle->setObjectName(QStringLiteral("ai_topic_title"));
    m_topicTitle->setSoftWrap(false);
    m_topicTitle->setMaxLines(1);
    m_topicTitle->setOverflow(TextOverflow::ellipsis);
    m_topicTitle->setFixedHeight(40);
    column->addWidget(m_topicTitle);
    m_topicButtons = new QWidget;
    auto *buttons = new QHBoxLayout(m_topicButtons);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(4);
    // Each add button shows the icon and title of its kind offset by 10. redraw applies the same
    // offset to topic rows, so a button and the rows it adds look alike.
    for (const qint64 kind : {kTopicMainLine, kTopicBranchLine}) {
        auto *add = awe_parts::outlinedButton(AweBarWidget::kindIcon(kind + 10), aweTitleOr(kind + 10),
                                              [this, kind] { m_controller->onAddTopic(kind); });
        add->setObjectName(QStringLiteral("ai_add_topic_%1").arg(kind));
        add->setPadding(8, 0);
        buttons->addWidget(add);
    }
    buttons->addStretch();
    column->addWidget(m_topicButtons);

    m_readError = new TextWidget(QString(), 14, 400, ColorRole::error);
    m_readError->setObjectName(QStringLiteral("ai_read_error"));
    column->addWidget(m_readError);

    m_topics = new AweBarListView;
    m_topics->setObjectName(QStringLiteral("ai_topic_list"));
    connect(m_topics, &AweBarListView::tapped, m_controller, &AiBodyController::onTapTopic);
    connect(m_topics, &AweBarListView::upRequested, m_controller, &AiBodyController::onUpTopic);
    connect(m_topics, &AweBarListView::downRequested, m_controller, &AiBodyController::onDownTopic);
    connect(m_topics, &AweBarListView::deleteRequested, m_controller, &AiBodyController::onDelTopic);
    column->addWidget(m_topics, 1);
    return box;
}

void AiBodyPage::redraw(const QStringList &ids)
{
    // An empty list always redraws. Otherwise only a list naming this controller's redraw id
    // passes, and any other list leaves the page untouched.
    if (!ids.isEmpty() && !ids.contains(QString::fromLatin1(AiBodyController::kRedraw)))
        return;
    AiBodyController *c = m_controller;
    m_map->redraw();

    // A code below 1 means no part is chosen, so the generic title is shown instead of a part's
    // name.
    m_topicTitle->setText(c->code < 1 ? fixedText("主题")
                                      : fixedText("部位:[") + fixedText(AiBodyController::bodyName(c->code)) +
                                            QStringLiteral("]"));
    // The title is cut to one line with an ellipsis, so the tooltip keeps the whole text
    // reachable.
    m_topicTitle->setToolTip(m_topicTitle->text());
    m_readError->setText(c->readError);
    // While the part's library cannot be read, the add buttons are hidden so no topic is added to
    // a list that was never loaded.
    m_topicButtons->setVisible(c->readError.isEmpty());
    QList<AweBarListView::Row> topics;
    for (const TopicModel &topic : c->topics)
        topics.append({topic.tp + 10, topic.label()});
    m_topics->setRows(std::move(topics), c->topIndex);

    // This is true only for an index inside the topic list; -1 or an index past the end gives
    // false.
    const bool topicSelected = c->topIndex >= 0 && c->topIndex < c->topics.size();
    m_awes->show(c->awes(), c->aweIndex, topicSelected);
    m_pane->setAwe(c->awe());
}

QWidget *AiBodyPage::focusTarget()
{
    // Walks the focus chain from the map onward. It stops once it leaves the map's descendants or
    // wraps back to the map, and takes the first visible, enabled control reachable by Tab.
    for (QWidget *w = m_map->nextInFocusChain(); w && w != m_map && m_map->isAncestorOf(w); w = w->nextInFocusChain())
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
            return w;
    return PageWidget::focusTarget();
}
