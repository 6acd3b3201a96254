#pragma once

#include <QDialog>
#include <QTime>

#include <functional>

class QTimeEdit;

// A window-modal time picker on a card with rounded corners of 15: hours and minutes preset to a
// time, "取消" and "确定". Enter picks the time shown, as "确定" does; Esc and "取消" close it
// without a time. It deletes itself when closed.
class TimePickerDialog final : public QDialog {
    Q_OBJECT
public:
    TimePickerDialog(const QTime &time, QWidget *parent = nullptr);

    // Opens a picker over parent's window; picked runs with the time chosen (never when cancelled).
    static TimePickerDialog *pick(QWidget *parent, const QTime &time, std::function<void(const QTime &)> picked);

    QTimeEdit *editor() const { return m_edit; }
    QTime selectedTime() const;

signals:
    void timePicked(const QTime &time);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QTimeEdit *m_edit;
};
