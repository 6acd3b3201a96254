/*
 * Builds a frameless dialog that paints its own rounded card and holds a QTimeEdit above two text
 * buttons. Accepting, by the button or by Enter, emits timePicked with the editor's time cut to
 * hours and minutes. pick() creates a dialog over the parent's top-level window, forwards
 * timePicked to a callback and opens it without blocking the caller. The dialog deletes itself on
 * close.
 */
#include "controls/time_picker_dialog.h"

#include "controls/button_widget.h"
#include "i18n/fixed_texts.h"
#include "ui/app_theme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {
constexpr int kRadius = 15;
} // namespace

TimePickerDialog::TimePickerDialog(const QTime &time, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_edit(new QTimeEdit)
{
    setObjectName(QStringLiteral("timePicker"));
    // Only the rounded card is filled in paintEvent, so the translucent background leaves the
    // corners outside it see-through.
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    setWindowTitle(fixedText("选择时间"));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 12);
    column->setSpacing(12);
    m_edit->setObjectName(QStringLiteral("timePickerEdit"));
    m_edit->setDisplayFormat(QStringLiteral("HH:mm"));
    m_edit->setFont(AppTextStyles::font(24, 500));
    m_edit->setAlignment(Qt::AlignCenter);
    // Stepping past 23 hours or 59 minutes goes round to 0 instead of stopping.
    m_edit->setWrapping(true);
    m_edit->setMinimumWidth(160);
    // Seconds and milliseconds are dropped; an invalid time starts the editor at 00:00.
    m_edit->setTime(time.isValid() ? QTime(time.hour(), time.minute()) : QTime(0, 0));
    column->addWidget(m_edit, 0, Qt::AlignHCenter);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel =
        ButtonWidget::textFilled(fixedText("取消"), Qt::transparent, ColorRole::primary, 4, [this] { reject(); });
    cancel->setObjectName(QStringLiteral("timePickerCancel"));
    auto *ok =
        ButtonWidget::textFilled(fixedText("确定"), Qt::transparent, ColorRole::primary, 4, [this] { accept(); });
    ok->setObjectName(QStringLiteral("timePickerOk"));
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    column->addLayout(buttons);

    // Both the button and Enter end in accept(), so this one connection sends timePicked in either
    // case, and never on reject.
    connect(this, &QDialog::accepted, this, [this] { emit timePicked(selectedTime()); });
    m_edit->setFocus();
}

QTime TimePickerDialog::selectedTime() const
{
    const QTime t = m_edit->time();
    // Seconds typed or kept by the editor are dropped, so callers always get a time with zero
    // seconds.
    return QTime(t.hour(), t.minute());
}

TimePickerDialog *TimePickerDialog::pick(QWidget *parent, const QTime &time, std::function<void(const QTime &)> picked)
{
    // The top-level window becomes the dialog's parent, so window modality applies to that whole
    // window.
    auto *dialog = new TimePickerDialog(time, parent ? parent->window() : nullptr);
    // The callback's lifetime is tied to parent, so it stops running once parent is destroyed;
    // with no parent, the dialog itself is the context.
    QObject *context = parent ? static_cast<QObject *>(parent) : dialog;
    connect(dialog, &TimePickerDialog::timePicked, context, [picked = std::move(picked)](const QTime &t) {
        if (picked)
            picked(t);
    });
    dialog->open();
    return dialog;
}

void TimePickerDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // The half-pixel inset puts the 1-pixel outline on whole pixels inside the widget rather than
    // half cut off at the edges.
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    p.fillPath(card, AppColors::background());
    p.setPen(QPen(AppColors::outlineVariant(), 1));
    p.drawPath(card);
}

void TimePickerDialog::keyPressEvent(QKeyEvent *event)
{
    // Enter in the time box picks the time shown.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
