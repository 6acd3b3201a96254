/*
 * Builds a frameless, translucent dialog that paints its own rounded card and holds a calendar
 * above cancel and OK buttons. Accepting, by OK or by activating a day, emits datePicked with the
 * calendar's selected day through the accepted signal; rejecting emits nothing. pick wraps
 * construction, connects the caller's callback and opens the dialog without blocking.
 */
#include "controls/date_picker_dialog.h"

#include "controls/button_widget.h"
#include "i18n/fixed_texts.h"
#include "i18n/translation.h"
#include "ui/app_theme.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {
constexpr int kRadius = 15;
} // namespace

DatePickerDialog::DatePickerDialog(const QDate &day, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_calendar(new QCalendarWidget)
{
    setObjectName(QStringLiteral("datePicker"));
    // A translucent background lets the corners outside the rounded card drawn in paintEvent show
    // through.
    setAttribute(Qt::WA_TranslucentBackground);
    // The dialog frees itself once closed, so the pointer returned by pick is good only while it
    // is open.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    setWindowTitle(fixedText("选择日期"));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 12);
    column->setSpacing(8);
    m_calendar->setObjectName(QStringLiteral("datePickerCalendar"));
    m_calendar->setGridVisible(false);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setFont(AppTextStyles::font(14));
    // Month and day names in the interface's language.
    m_calendar->setLocale(
        QLocale(Translation::language() == QLatin1String("en") ? QLocale::English : QLocale::Chinese,
                Translation::language() == QLatin1String("en") ? QLocale::UnitedStates : QLocale::China));
    // After the locale, which may move the first day of the week.
    m_calendar->setSelectedDate(day.isValid() ? day : QDate::currentDate());
    column->addWidget(m_calendar);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel =
        ButtonWidget::textFilled(fixedText("取消"), Qt::transparent, ColorRole::primary, 4, [this] { reject(); });
    cancel->setObjectName(QStringLiteral("datePickerCancel"));
    auto *ok =
        ButtonWidget::textFilled(fixedText("确定"), Qt::transparent, ColorRole::primary, 4, [this] { accept(); });
    ok->setObjectName(QStringLiteral("datePickerOk"));
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    column->addLayout(buttons);

    // A day double-clicked or confirmed with Enter is the day picked.
    connect(m_calendar, &QCalendarWidget::activated, this, [this] { accept(); });
    // Emitting from accepted covers both OK and activation, and it reads the date at that moment.
    connect(this, &QDialog::accepted, this, [this] { emit datePicked(selectedDate()); });
}

QDate DatePickerDialog::selectedDate() const
{
    return m_calendar->selectedDate();
}

DatePickerDialog *DatePickerDialog::pick(QWidget *parent, const QDate &day, std::function<void(const QDate &)> picked)
{
    // The dialog is parented to the top-level window, so window modality blocks that whole window.
    // With no parent widget, the dialog has no parent.
    auto *dialog = new DatePickerDialog(day, parent ? parent->window() : nullptr);
    // The callback's connection is tied to the calling widget when one is given, so it drops if
    // that widget is destroyed first. Otherwise it is tied to the dialog itself.
    QObject *context = parent ? static_cast<QObject *>(parent) : dialog;
    connect(dialog, &DatePickerDialog::datePicked, context, [picked = std::move(picked)](const QDate &d) {
        if (picked)
            picked(d);
    });
    // open() shows the dialog window-modal and returns at once, so picked runs later.
    dialog->open();
    return dialog;
}

void DatePickerDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // Insetting by half a pixel keeps the 1-wide outline fully inside the widget instead of being
    // cut at its edge.
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    p.fillPath(card, AppColors::background());
    p.setPen(QPen(AppColors::outlineVariant(), 1));
    p.drawPath(card);
}
