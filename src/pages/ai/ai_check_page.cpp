/*
 * Builds the checkup-template screen: a title bar above three columns, which are the template list
 * with its name editor, the question column, and the question pane. Every user action is forwarded
 * to the shared AiCheckController, which holds all the state: templates, the edited name, the
 * selected indices, the questions and any read error. The page reads that state back only in
 * redraw, which runs once at the end of construction. Later calls that pass a non-empty id list
 * without AiCheckController::kRedraw are ignored. The destructor measures the loaded data and asks
 * MemoryTrim to release memory when it was large.
 */
#include "pages/ai/ai_check_page.h"

#include "components/awe_bar_list_view.h"
#include "components/awe_parts.h"
#include "controls/button_widget.h"
#include "controls/form_field.h"
#include "controls/text_widget.h"
#include "controls/title_input_widget.h"
#include "i18n/fixed_texts.h"
#include "pages/ai/ai_awe_pane.h"
#include "pages/ai/ai_awes_column.h"
#include "pages/ai/ai_title_bar.h"
#include "utils/memory_trim.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

constexpr int kTemplateWidth = 350;
constexpr int kEditorHeight = 200;
constexpr int kPaneWidth = 400;

} // namespace

AiCheckPage::AiCheckPage(QWidget *parent) : PageWidget(parent), m_controller(new AiCheckController)
{
    setObjectName(QStringLiteral("ai_check_page"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Refresh and save both go to the controller; aiTitleBar also binds the Save key inside this
    // page to the same save callback.
    column->addWidget(aiTitleBar(this, fixedText("体检指标模板库"), QStringLiteral("ai_check"),
                                 [this] { m_controller->onRefresh(); }, [this] { m_controller->onSaveAwes(); }));

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(makeTemplateColumn());

    // The question column talks to the controller directly. Stretch factor 1 gives it all the
    // width left between the fixed 350-wide template column and the 400-wide pane.
    m_awes = new AiAwesColumn(fixedText("题库"), m_controller);
    row->addWidget(m_awes, 1);

    // The pane reports two different events: a finished edit to save, and typing in progress.
    m_pane = new AiAwePane(kPaneWidth, [this](AweModel &awe) { m_controller->onSaveAwe(awe); },
                           [this](const AweModel &typed) { m_controller->onTypeAwe(typed); });
    row->addWidget(m_pane);
    column->addLayout(row, 1);

    // redraw dereferences every member widget, so it may only run after all of them exist. The
    // empty id list draws everything.
    setController(m_controller);
    redraw({});
}

AiCheckPage::~AiCheckPage()
{
    // What a template of megabytes took goes back to the system.
    qsizetype bytes = 0;
    // Sums the body sizes of all templates. Trimming happens when either the question count or
    // this byte total reaches its MemoryTrim threshold.
    for (const quser::CardInfo &tpl : std::as_const(m_controller->tpls))
        bytes += qsizetype(tpl.body().size());
    if (m_controller->awes.size() >= MemoryTrim::kLargeEntries || bytes >= MemoryTrim::kLargeBytes)
        MemoryTrim::release();
}

QWidget *AiCheckPage::makeTemplateColumn()
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("ai_templates"));
    box->setFixedWidth(kTemplateWidth);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(8, 0, 8, 8);
    column->setSpacing(6);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    auto *heading = new TextWidget(fixedText("模板库列表"), 16, 500);
    heading->setSoftWrap(false);
    header->addWidget(heading);
    header->addStretch();
    // redraw shows this button only while the current template is saved (tplSaved).
    m_add = awe_parts::iconButton(QStringLiteral("add"), 24, 36, ColorRole::primary, [this] { m_controller->onAddTpl(); });
    m_add->setObjectName(QStringLiteral("ai_add_template"));
    m_add->setToolTip(fixedText("新增模版"));
    m_add->setAccessibleName(fixedText("新增模版"));
    header->addWidget(m_add);
    auto *headerBox = new QWidget;
    headerBox->setFixedHeight(40);
    headerBox->setLayout(header);
    column->addWidget(headerBox);

    m_tpls = new AweBarListView;
    m_tpls->setObjectName(QStringLiteral("ai_template_list"));
    m_tpls->setShowArrows(false);
    // Taps, delete requests and the Delete key each reach their own controller slot. The key is
    // routed to onDelTplKey rather than onDelTpl.
    connect(m_tpls, &AweBarListView::tapped, m_controller, &AiCheckController::onTapTpl);
    connect(m_tpls, &AweBarListView::deleteRequested, m_controller, &AiCheckController::onDelTpl);
    m_tpls->setDeleteKeyApart(true);
    connect(m_tpls, &AweBarListView::deleteKeyPressed, m_controller, &AiCheckController::onDelTplKey);
    column->addWidget(m_tpls, 1);

    // The template editor: the name and its save button.
    m_editor = new QWidget;
    m_editor->setObjectName(QStringLiteral("ai_template_editor"));
    m_editor->setFixedHeight(kEditorHeight);
    auto *editor = new QVBoxLayout(m_editor);
    editor->setContentsMargins(0, 12, 0, 0);
    editor->setSpacing(12);
    m_name = new TitleInputWidget(fixedText("名称"), awe_parts::kTitleWidth, 120);
    m_name->setObjectName(QStringLiteral("ai_template_name"));
    // Each keystroke is written straight into controller->name without a redraw. redraw compares
    // before calling setText, so a later redraw leaves the field as typed.
    connect(m_name, &TitleInputWidget::textChanged, m_controller, [this](const QString &text) { m_controller->name = text; });
    // Pressing submit in the name field saves the template, exactly as the save button does.
    connect(m_name->formField(), &FormField::submitted, m_controller, [this] { m_controller->onSaveTpl(); });
    editor->addWidget(m_name, 0, Qt::AlignLeft);
    m_saveTpl = ButtonWidget::primary(fixedText("保存修改"), 100, 32, [this] { m_controller->onSaveTpl(); });
    m_saveTpl->setObjectName(QStringLiteral("ai_template_save"));
    editor->addWidget(m_saveTpl, 0, Qt::AlignHCenter);
    editor->addStretch();
    column->addWidget(m_editor);
    return box;
}

void AiCheckPage::redraw(const QStringList &ids)
{
    // An empty id list means redraw everything.
    if (!ids.isEmpty() && !ids.contains(QString::fromLatin1(AiCheckController::kRedraw)))
        return;
    AiCheckController *c = m_controller;
    m_add->setVisible(c->tplSaved);
    QList<AweBarListView::Row> rows;
    for (const quser::CardInfo &card : c->tpls)
        rows.append({std::nullopt, QString::fromStdString(card.title())});
    // Rows carry no leading value, only the title. tplIndex marks the highlighted row.
    m_tpls->setRows(std::move(rows), c->tplIndex);

    // A negative tplIndex, or one past the end of the list, counts as no selection and hides the
    // name editor.
    const bool selected = c->tplIndex >= 0 && c->tplIndex < c->tpls.size();
    m_editor->setVisible(selected);
    if (m_name->text() != c->name)
        m_name->setText(c->name);
    // The button label switches between saving changes and confirming an addition, depending on
    // tplSaved.
    m_saveTpl->setLabelText(c->tplSaved ? fixedText("保存修改") : fixedText("确认增加"));

    // The third argument is true only when a template is selected, saved and was read without
    // error.
    m_awes->show(c->awes, c->aweIndex, selected && c->tplSaved && c->readError.isEmpty());
    m_awes->setError(c->readError);
    // With no questions the pane gets nullptr, so selectedAwe is never called on an empty list.
    m_pane->setAwe(c->awes.isEmpty() ? nullptr : c->selectedAwe());
}

QWidget *AiCheckPage::focusTarget()
{
    return m_tpls;
}
