/*
 * Builds the editor for one question and keeps its inputs in step with the record it points to.
 * The constructor stacks the title input, the option editor and the unit and range group over a
 * save button, then redraw() fills the inputs and shows only the group that matches the record's
 * kind. While redraw() fills the inputs, m_filling is set so the textChanged handlers stay quiet
 * and textsEdited() reports only what the user types. onSave() reads the texts through typed() and
 * writes just those three fields into the record before calling the save action; the option editor
 * writes options itself.
 */
#include "components/awe_edit_widget.h"

#include "components/awe_edit_opts_widget.h"
#include "components/awe_parts.h"
#include "controls/button_widget.h"
#include "controls/title_input_widget.h"
#include "i18n/fixed_texts.h"

#include <QVBoxLayout>

using awe_parts::kTitleWidth;

AweEditWidget::AweEditWidget(AweModel *awe, Save save, QWidget *parent)
    : QWidget(parent), m_awe(awe), m_onSave(std::move(save))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // m_body holds every part and is hidden when there is no record; the stretch under it keeps
    // the column at the top.
    m_body = new QWidget(this);
    outer->addWidget(m_body);
    outer->addStretch();

    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    TitleInputWidget::Options titleOptions;
    titleOptions.maxLength = 20;
    titleOptions.note = fixedText("限长20字");
    m_titleInput = new TitleInputWidget(fixedText("标题"), kTitleWidth, 180, titleOptions);
    m_titleInput->setObjectName(QStringLiteral("awe_title"));
    column->addWidget(m_titleInput, 0, Qt::AlignLeft);
    column->addSpacing(5);

    // The option editor gets the same record pointer, so setAwe() has to pass each new record on
    // to it as well.
    m_opts = new AweEditOptsWidget(awe);
    m_opts->setObjectName(QStringLiteral("awe_opts"));
    column->addWidget(m_opts);

    m_indicator = new QWidget;
    auto *indicator = new QVBoxLayout(m_indicator);
    indicator->setContentsMargins(0, 0, 0, 0);
    indicator->setSpacing(5);
    m_unitInput = new TitleInputWidget(fixedText("单位"), kTitleWidth, 120);
    m_unitInput->setObjectName(QStringLiteral("awe_unit"));
    TitleInputWidget::Options rangeOptions;
    rangeOptions.note = fixedText("格式:2-5或1/2/3");
    m_rangeInput = new TitleInputWidget(fixedText("范围"), kTitleWidth, 120, rangeOptions);
    m_rangeInput->setObjectName(QStringLiteral("awe_range"));
    indicator->addWidget(m_unitInput, 0, Qt::AlignLeft);
    indicator->addWidget(m_rangeInput, 0, Qt::AlignLeft);
    column->addWidget(m_indicator);

    // All three inputs share one handler. It drops changes made while redraw() fills them and any
    // change with no record, so textsEdited() fires only for typing on a shown question.
    for (TitleInputWidget *input : {m_titleInput, m_unitInput, m_rangeInput})
        connect(input, &TitleInputWidget::textChanged, this, [this] {
            if (!m_filling && m_awe)
                emit textsEdited();
        });

    column->addSpacing(40);
    auto *saveButton = ButtonWidget::primary(fixedText("保存"), 120, 32, [this] { onSave(); });
    saveButton->setObjectName(QStringLiteral("awe_save"));
    column->addWidget(saveButton, 0, Qt::AlignHCenter);

    // Fills the inputs at once, or hides the body when the record passed in is null.
    redraw();
}

void AweEditWidget::setAwe(AweModel *awe)
{
    m_awe = awe;
    m_opts->setAwe(awe);
    redraw();
}

void AweEditWidget::redraw()
{
    m_body->setVisible(m_awe != nullptr);
    if (!m_awe)
        return;
    // m_filling brackets only the three setText calls, because each one fires textChanged, which
    // the handler would otherwise pass on as a user edit.
    m_filling = true;
    m_titleInput->setText(m_awe->title);
    // An absent unit or range shows as an empty input.
    m_unitInput->setText(m_awe->unit.value_or(QString()));
    m_rangeInput->setText(m_awe->range.value_or(QString()));
    m_filling = false;
    m_opts->setVisible(m_awe->tp == kAweChoice);
    m_indicator->setVisible(m_awe->tp == kAweIndicator);
    m_opts->redraw();
}

AweModel AweEditWidget::typed() const
{
    // Starting from a copy carries the kind, options and answer over. Unit and range are always
    // set, so an empty input gives an empty string rather than an absent value.
    AweModel awe = m_awe ? *m_awe : AweModel();
    awe.title = m_titleInput->text();
    awe.unit = m_unitInput->text();
    awe.range = m_rangeInput->text();
    return awe;
}

void AweEditWidget::onSave()
{
    if (!m_awe)
        return;
    // Only the three texts are copied in; the options in the record are already current.
    const AweModel texts = typed();
    m_awe->title = texts.title;
    m_awe->unit = texts.unit;
    m_awe->range = texts.range;
    if (m_onSave)
        m_onSave(*m_awe);
}
