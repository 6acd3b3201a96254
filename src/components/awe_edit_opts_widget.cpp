/*
 * Edits the option list of an AweModel in place: each option shows as a radio with a remove button
 * and, when it has one, its branch tag, and an add panel takes an option text and a branch number.
 * Every change, whether adding, removing, opening or closing the panel or switching the model,
 * rebuilds the rows through redraw, which also shows either the add button or the cancel and
 * confirm pair with the inputs, as m_adding says. Changes are written straight into m_awe->opts
 * and then announced with optionsChanged.
 */
#include "components/awe_edit_opts_widget.h"

#include "components/awe_parts.h"
#include "controls/check_widget.h"
#include "controls/text_widget.h"
#include "controls/title_input_widget.h"
#include "i18n/fixed_texts.h"

#include <QHBoxLayout>
#include <QSet>
#include <QVBoxLayout>

using namespace awe_parts;

AweEditOptsWidget::AweEditOptsWidget(AweModel *awe, QWidget *parent) : QWidget(parent), m_awe(awe)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(5);
    m_options = new QVBoxLayout;
    m_options->setSpacing(0);
    column->addLayout(m_options);
    auto *actions = new QHBoxLayout;
    actions->setSpacing(10);
    // Add and cancel both toggle the add mode; redraw shows only one of them at a time.
    m_addButton = outlinedButton(QStringLiteral("add"), fixedText("添加选项"), [this] { onToggleAdding(); });
    m_addButton->setObjectName(QStringLiteral("opt_add"));
    m_cancelButton = outlinedButton(QStringLiteral("remove"), fixedText("取消添加"), [this] { onToggleAdding(); });
    m_cancelButton->setObjectName(QStringLiteral("opt_cancel"));
    m_confirmButton = outlinedButton(
        QStringLiteral("check"), fixedText("确认"), [this] { onConfirm(); }, ColorRole::primary, 700);
    m_confirmButton->setObjectName(QStringLiteral("opt_confirm"));
    actions->addWidget(m_addButton);
    actions->addWidget(m_cancelButton);
    actions->addStretch();
    actions->addWidget(m_confirmButton);
    column->addLayout(actions);

    m_inputArea = new QWidget(this);
    auto *inputs = new QVBoxLayout(m_inputArea);
    inputs->setContentsMargins(0, 0, 0, 0);
    inputs->setSpacing(5);
    TitleInputWidget::Options optionOptions;
    // The option text is limited to 12 characters; the branch field takes numbers only.
    optionOptions.maxLength = 12;
    optionOptions.note = fixedText("限长12字");
    m_optionInput = new TitleInputWidget(fixedText("选项"), kTitleWidth, 120, optionOptions, m_inputArea);
    m_optionInput->setObjectName(QStringLiteral("opt_text"));
    TitleInputWidget::Options branchOptions;
    branchOptions.numeric = true;
    branchOptions.note = fixedText("如#2分支, 则填2");
    m_branchInput = new TitleInputWidget(fixedText("分支"), kTitleWidth, 100, branchOptions, m_inputArea);
    m_branchInput->setObjectName(QStringLiteral("opt_branch"));
    inputs->addWidget(m_optionInput, 0, Qt::AlignLeft);
    inputs->addWidget(m_branchInput, 0, Qt::AlignLeft);
    column->addWidget(m_inputArea);

    // This first redraw sets the buttons and input area for the starting value of m_adding.
    redraw();
}

// An open add panel and its typed text stay as they are; only the rows are rebuilt for the new
// model.
void AweEditOptsWidget::setAwe(AweModel *awe)
{
    m_awe = awe;
    redraw();
}

void AweEditOptsWidget::redraw()
{
    // All rows are thrown away and built again, so the index bound into each remove callback
    // matches the current list.
    clearLayout(m_options);
    if (m_awe && m_awe->opts) {
        const QList<AweOptx> &opts = *m_awe->opts;
        // All radios share one group named after the first option's code.
        const QString group = opts.isEmpty() ? QString() : opts.first().op.value_or(QString());
        for (int i = 0; i < opts.size(); ++i) {
            const AweOptx &opt = opts.at(i);
            auto *row = new QWidget;
            row->setObjectName(QStringLiteral("opt_row_%1").arg(i));
            auto *line = new QHBoxLayout(row);
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(5);
            // The radio's change callback does nothing; the radios here only show the options.
            auto *radio = new RadioWidget(opt.title.value_or(QString()), opt.op.value_or(QString()), group,
                                          [](const QVariant &) {});
            radio->setObjectName(QStringLiteral("opt_radio_%1").arg(i));
            radio->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            line->addWidget(radio);
            auto *remove = removeButton([this, i] { onRemove(i); });
            remove->setObjectName(QStringLiteral("opt_del_%1").arg(i));
            line->addWidget(remove);
            // The branch tag shows only when ex is set and non-empty, as "#" plus ex plus the word
            // for branch.
            if (opt.ex && !opt.ex->isEmpty()) {
                auto *branch = new TextWidget(QStringLiteral("#") + *opt.ex + fixedText("分支"), 15, 500, blue());
                branch->setObjectName(QStringLiteral("opt_ex_%1").arg(i));
                line->addWidget(branch);
            }
            line->addStretch();
            m_options->addWidget(row);
            // A row added after the widget is shown stays hidden without an explicit show.
            row->show();
        }
    }

    m_addButton->setVisible(!m_adding);
    m_cancelButton->setVisible(m_adding);
    m_confirmButton->setVisible(m_adding);
    m_inputArea->setVisible(m_adding);
}

void AweEditOptsWidget::onToggleAdding()
{
    m_adding = !m_adding;
    redraw();
}

// Starts from the option count and steps past codes already taken; e.g. options coded 0, 1 and 3
// give count 3, which is taken, so the result is 4. With no list at all it is 0.
QString AweEditOptsWidget::nextOptionCode(const AweModel &awe)
{
    if (!awe.opts)
        return QStringLiteral("0");
    QSet<QString> used;
    for (const AweOptx &opt : *awe.opts)
        used.insert(opt.op.value_or(QString()));
    qsizetype code = awe.opts->size();
    while (used.contains(QString::number(code)))
        ++code;
    return QString::number(code);
}

void AweEditOptsWidget::onConfirm()
{
    if (!m_awe)
        return;
    m_adding = false;
    // The code is chosen before a missing list is created, so the first option of a new list gets
    // 0.
    AweOptx opt{nextOptionCode(*m_awe), m_branchInput->text(), m_optionInput->text()};
    if (!m_awe->opts)
        m_awe->opts = QList<AweOptx>();
    m_awe->opts->append(std::move(opt));
    // The inputs are cleared for the next option; m_adding is already false, so redraw hides them.
    m_optionInput->setText(QString());
    m_branchInput->setText(QString());
    redraw();
    emit optionsChanged();
}

void AweEditOptsWidget::onRemove(int index)
{
    // A missing model or list and an out-of-range index are ignored.
    if (!m_awe || !m_awe->opts || index < 0 || index >= m_awe->opts->size())
        return;
    m_awe->opts->removeAt(index);
    redraw();
    emit optionsChanged();
}
