/*
 * A fixed-width side pane: a fixed-height preview of a question above a scrollable editor for it.
 * The editor edits the AweModel given to setAwe. The preview is built anew whenever a model is set
 * or the editor's options change, and each text edit hands the editor's typed model to the typed
 * callback.
 */
#include "pages/ai/ai_awe_pane.h"

#include "components/awe_edit_opts_widget.h"
#include "components/awe_parts.h"
#include "components/awe_view_widget.h"
#include "controls/text_widget.h"
#include "i18n/fixed_texts.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int kPreviewHeight = 300;

// widgetResizable makes the content follow the scroll area's width, and with the horizontal bar
// off it can only grow downwards.
QScrollArea *scrolled(QWidget *content, const QString &name)
{
    auto *scroll = new QScrollArea;
    scroll->setObjectName(name);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    return scroll;
}

TextWidget *heading(const QString &text)
{
    auto *title = new TextWidget(text, 16, 500);
    // Headings stay on one line at a fixed 40 so both sections line up.
    title->setSoftWrap(false);
    title->setFixedHeight(40);
    return title;
}

} // namespace

AiAwePane::AiAwePane(int width, AweEditWidget::Save save, std::function<void(const AweModel &typed)> typed,
                     QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ai_awe_pane"));
    setFixedWidth(width);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(2, 0, 0, 8);
    column->setSpacing(0);

    column->addWidget(heading(fixedText("问题预览")));
    auto *previewContent = new QWidget;
    m_previewBox = new QVBoxLayout(previewContent);
    m_previewBox->setContentsMargins(0, 0, 0, 0);
    auto *previewScroll = scrolled(previewContent, QStringLiteral("ai_preview"));
    previewScroll->setFixedHeight(kPreviewHeight);
    column->addWidget(previewScroll);

    column->addWidget(heading(fixedText("问题定义")));
    m_editor = new AweEditWidget(nullptr, std::move(save));
    m_editor->setObjectName(QStringLiteral("ai_editor"));
    connect(m_editor->optsEditor(), &AweEditOptsWidget::optionsChanged, this, [this] { showPreview(); });
    // The callback is moved into the lambda; an empty one is skipped.
    connect(m_editor, &AweEditWidget::textsEdited, this, [this, typed = std::move(typed)] {
        if (typed)
            typed(m_editor->typed());
    });
    column->addWidget(scrolled(m_editor, QStringLiteral("ai_editor_scroll")), 1);
    // The first preview is built before any setAwe, from whatever m_awe holds then.
    showPreview();
}

void AiAwePane::setAwe(AweModel *awe)
{
    m_awe = awe;
    m_editor->setAwe(awe);
    showPreview();
}

void AiAwePane::showPreview()
{
    // The preview is rebuilt rather than refreshed: the layout is emptied, a new view takes the
    // current model, and the stretch keeps it at the top of the scroll area.
    awe_parts::clearLayout(m_previewBox);
    m_preview = new AweViewWidget(m_awe);
    m_preview->setObjectName(QStringLiteral("ai_preview_view"));
    m_previewBox->addWidget(m_preview);
    m_previewBox->addStretch();
}
