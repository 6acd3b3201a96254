/*
 * Shows two days as read-only text fields in a row, each with a calendar button that opens the
 * date picker on that field's current day. m_begin and m_end hold the days. setRange is the one
 * place that updates both the days and the fields, and both pick paths go through it before
 * calling the caller's begin or end callback. The two days are not checked against each other.
 */
#include "controls/date_range_widget.h"

#include "controls/button_widget.h"
#include "controls/date_picker_dialog.h"
#include "controls/input_widget.h"
#include "controls/text_widget.h"
#include "controls/themed_icon.h"
#include "i18n/fixed_texts.h"

#include <QHBoxLayout>
#include <QPointer>

namespace {

constexpr int kFieldWidth = 90;

InputWidget *dayField(const QString &name)
{
    InputOptions options;
    options.type = InputWidgetType::textBorder;
    // Read-only, so the text can only come from setRange.
    options.readOnly = true;
    options.textSize = 13;
    options.padding = QMargins(6, 6, 6, 6);
    auto *field = new InputWidget(QString(), options);
    field->setObjectName(name);
    field->setFixedWidth(kFieldWidth);
    return field;
}

} // namespace

DateRangeWidget::DateRangeWidget(const QDate &begin, const QDate &end, Picked onBegin, Picked onEnd, QWidget *parent)
    : QWidget(parent), m_onBegin(std::move(onBegin)), m_onEnd(std::move(onEnd))
{
    setObjectName(QStringLiteral("dateRange"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(new TextWidget(fixedText("起止时间: 从"), 14, 500));
    m_beginButton = ButtonWidget::icon(themedIcon(QStringLiteral("calendar_today"), 20, ColorRole::primary),
                                       [this] { pickBegin(); });
    m_beginButton->setObjectName(QStringLiteral("dateRangeBeginButton"));
    m_beginButton->setToolTip(fixedText("选择日期"));
    row->addWidget(m_beginButton);
    m_beginField = dayField(QStringLiteral("dateRangeBegin"));
    row->addWidget(m_beginField);
    row->addWidget(new TextWidget(QStringLiteral("--"), 14, 500));
    row->addWidget(new TextWidget(fixedText("到"), 14, 500));
    m_endButton =
        ButtonWidget::icon(themedIcon(QStringLiteral("calendar_today"), 20, ColorRole::primary), [this] { pickEnd(); });
    m_endButton->setObjectName(QStringLiteral("dateRangeEndButton"));
    m_endButton->setToolTip(fixedText("选择日期"));
    row->addWidget(m_endButton);
    m_endField = dayField(QStringLiteral("dateRangeEnd"));
    row->addWidget(m_endField);
    row->addStretch(1);
    // Runs after both fields exist, since setRange writes to them.
    setRange(begin, end);
}

QString DateRangeWidget::dayText(const QDate &day)
{
    // Invalid days show as an empty field; valid ones are written year first and zero-padded.
    return day.isValid() ? day.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

void DateRangeWidget::setRange(const QDate &begin, const QDate &end)
{
    m_begin = begin;
    m_end = end;
    m_beginField->setText(dayText(begin));
    m_endField->setText(dayText(end));
}

QString DateRangeWidget::beginText() const
{
    return m_beginField->text();
}

QString DateRangeWidget::endText() const
{
    return m_endField->text();
}

void DateRangeWidget::pickBegin()
{
    // The QPointer lets the callback return quietly if this widget is gone by the time a day is
    // picked.
    QPointer<DateRangeWidget> self(this);
    DatePickerDialog::pick(this, m_begin, [self](const QDate &day) {
        if (!self)
            return;
        // Only the begin day changes; the stored end is passed back as it was, and then onBegin is
        // told.
        self->setRange(day, self->m_end);
        if (self->m_onBegin)
            self->m_onBegin(day);
    });
}

void DateRangeWidget::pickEnd()
{
    QPointer<DateRangeWidget> self(this);
    DatePickerDialog::pick(this, m_end, [self](const QDate &day) {
        if (!self)
            return;
        // Mirrors pickBegin: the begin day is kept and only the end day is replaced before onEnd
        // is told.
        self->setRange(self->m_begin, day);
        if (self->m_onEnd)
            self->m_onEnd(day);
    });
}
