#pragma once

#include <QDate>
#include <QDialog>

#include <functional>

class QCalendarWidget;

// A window-modal date picker on a card with rounded corners of 15: a month calendar preset to a
// day, "取消" and "确定". A double-click or Enter on a day picks it, as "确定" does; Esc and "取消"
// close it without a day. It deletes itself when closed.
class DatePickerDialog final : public QDialog {
    Q_OBJECT
public:
    DatePickerDialog(const QDate &day, QWidget *parent = nullptr);

    // Opens a picker over parent's window; picked runs with the day chosen (never when cancelled).
    static DatePickerDialog *pick(QWidget *parent, const QDate &day, std::function<void(const QDate &)> picked);

    QCalendarWidget *calendar() const { return m_calendar; }
    QDate selectedDate() const;

signals:
    void datePicked(const QDate &day);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QCalendarWidget *m_calendar;
};
