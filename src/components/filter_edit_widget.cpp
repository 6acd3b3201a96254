/*
 * Builds an editor of three optional filter conditions, each shown either as an active row (remove
 * button plus its content) or as an add button, chosen by a per-condition set flag. The
 * constructor seeds the flags and values from the given filter's optionals. The switches update
 * m_isFirst and m_isMale and their labels at once, while the age text is read only when the filter
 * is built. The row buttons flip their flag through a pointer to the member and call showRows, and
 * filter() packs only the set conditions for onSet to hand to the save action.
 */
#include "components/filter_edit_widget.h"

#include "components/awe_parts.h"
#include "components/toggle_switch.h"
#include "controls/button_widget.h"
#include "controls/title_input_widget.h"
#include "controls/title_widget.h"
#include "i18n/fixed_texts.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace awe_parts;

namespace {

QString firstText(bool isFirst)
{
    return isFirst ? fixedText("仅限") : fixedText("不限");
}

QString genderText(bool isMale)
{
    return isMale ? fixedText("男") : fixedText("女");
}

} // namespace

// A condition counts as set when its optional holds a value; an absent gender or first-only value
// starts its switch at false, so that is what shows once the user adds the row.
FilterEditWidget::FilterEditWidget(const FilterModel &filter, Save save, QWidget *parent)
    : QWidget(parent), m_onSave(std::move(save)), m_setAge(filter.age.has_value()),
      m_setGender(filter.gender.has_value()), m_setFirst(filter.first.has_value()),
      m_isMale(filter.gender.value_or(false)), m_isFirst(filter.first.value_or(false))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(5);

    // First application only.
    auto *first = new QWidget;
    auto *firstLine = new QHBoxLayout(first);
    firstLine->setContentsMargins(0, 0, 0, 0);
    m_firstLabel = new TitleWidget(fixedText("首次"), kTitleWidth, firstText(m_isFirst));
    m_firstLabel->setObjectName(QStringLiteral("filter_first_value"));
    auto *firstSwitch = new ToggleSwitch(m_isFirst);
    firstSwitch->setObjectName(QStringLiteral("filter_first_switch"));
    // The switch writes the member the filter is built from and relabels at once; this still works
    // while the row is hidden, so the value survives a remove and re-add.
    connect(firstSwitch, &ToggleSwitch::toggled, this, [this](bool on) {
        m_isFirst = on;
        m_firstLabel->setValue(firstText(on));
    });
    firstLine->addWidget(m_firstLabel);
    firstLine->addWidget(firstSwitch);
    // Passing the address of m_setFirst lets this row's buttons toggle exactly this condition's
    // flag; the flag is a member, so it lives as long as the buttons.
    m_firstRow = addRow(column, QStringLiteral("first"), fixedText("首次过滤"), first, &m_setFirst);

    // Gender.
    auto *gender = new QWidget;
    auto *genderLine = new QHBoxLayout(gender);
    genderLine->setContentsMargins(0, 0, 0, 0);
    m_genderLabel = new TitleWidget(fixedText("性别"), kTitleWidth, genderText(m_isMale));
    m_genderLabel->setObjectName(QStringLiteral("filter_gender_value"));
    auto *genderSwitch = new ToggleSwitch(m_isMale);
    genderSwitch->setObjectName(QStringLiteral("filter_gender_switch"));
    connect(genderSwitch, &ToggleSwitch::toggled, this, [this](bool on) {
        m_isMale = on;
        m_genderLabel->setValue(genderText(on));
    });
    genderLine->addWidget(m_genderLabel);
    genderLine->addWidget(genderSwitch);
    m_genderRow = addRow(column, QStringLiteral("gender"), fixedText("性别过滤"), gender, &m_setGender);

    // Age.
    TitleInputWidget::Options ageOptions;
    ageOptions.note = fixedText("格式: 7-18, 7, -18");
    m_ageInput = new TitleInputWidget(fixedText("年龄"), kTitleWidth, 160, ageOptions);
    m_ageInput->setObjectName(QStringLiteral("filter_age"));
    // An absent age starts as empty text; trimming waits until the filter is built.
    m_ageInput->setText(filter.age.value_or(QString()));
    m_ageRow = addRow(column, QStringLiteral("age"), fixedText("年龄过滤"), m_ageInput, &m_setAge);

    column->addSpacing(10);
    auto *set = ButtonWidget::primary(fixedText("设定"), 120, 35, [this] { onSet(); });
    set->setObjectName(QStringLiteral("filter_set"));
    column->addWidget(set, 0, Qt::AlignHCenter);
    column->addStretch();

    // Runs once, after all three rows exist, so each starts as its active row or its add button
    // according to the filter passed in.
    showRows();
}

FilterEditWidget::ConditionRow FilterEditWidget::addRow(QVBoxLayout *column, const QString &name,
                                                        const QString &addText, QWidget *content, bool *flag)
{
    ConditionRow row;
    row.active = new QWidget;
    row.active->setObjectName(QStringLiteral("filter_%1_row").arg(name));
    row.active->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *line = new QHBoxLayout(row.active);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(5);
    // Removing only clears the flag and swaps visibility; the content widget keeps its value, so
    // adding the row back shows what was there.
    auto *remove = removeButton([this, flag] {
        *flag = false;
        showRows();
    });
    remove->setObjectName(QStringLiteral("filter_%1_del").arg(name));
    line->addWidget(remove);
    line->addWidget(content);
    line->addStretch();
    column->addWidget(row.active);

    // The add button sets the same flag, and showRows hides it and shows the active row in its
    // place.
    row.add = outlinedButton(
        QStringLiteral("add"), addText,
        [this, flag] {
            *flag = true;
            showRows();
        },
        blue());
    row.add->setObjectName(QStringLiteral("filter_%1_add").arg(name));
    column->addWidget(row.add, 0, Qt::AlignLeft);
    return row;
}

void FilterEditWidget::showRows()
{
    // The flags are copied when the table is built, which is always after a button has changed
    // one, so each call shows the current state.
    const std::pair<const ConditionRow *, bool> rows[] = {
        {&m_firstRow, m_setFirst}, {&m_genderRow, m_setGender}, {&m_ageRow, m_setAge}};
    for (const auto &[row, on] : rows) {
        row->active->setVisible(on);
        row->add->setVisible(!on);
    }
}

QString FilterEditWidget::ageText() const
{
    return m_ageInput->text();
}

// Unset conditions stay empty optionals. The age is trimmed, so "  7-18 " becomes "7-18"; its
// format is not checked here.
FilterModel FilterEditWidget::filter() const
{
    FilterModel filter;
    if (m_setAge)
        filter.age = m_ageInput->text().trimmed();
    if (m_setGender)
        filter.gender = m_isMale;
    if (m_setFirst)
        filter.first = m_isFirst;
    return filter;
}

void FilterEditWidget::onSet()
{
    // With no save action, pressing the button does nothing.
    if (m_onSave)
        m_onSave(filter());
}
