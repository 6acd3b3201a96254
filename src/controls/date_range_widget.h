#pragma once

#include <QDate>
#include <QWidget>

#include <functional>

class ButtonWidget;
class InputWidget;

// A range of two days in one row: "起止时间: 从", a calendar button, the first day, "--", "到", a
// calendar button, the last day (each day "yyyy-MM-dd" in a field 90 wide). A calendar button opens
// the date picker on its day; a day picked shows in the field and is reported. Closing the picker
// without a day changes nothing.
class DateRangeWidget final : public QWidget {
    Q_OBJECT
public:
    using Picked = std::function<void(const QDate &day)>;

    DateRangeWidget(const QDate &begin, const QDate &end, Picked onBegin, Picked onEnd, QWidget *parent = nullptr);

    void setRange(const QDate &begin, const QDate &end);
    QDate begin() const { return m_begin; }
    QDate end() const { return m_end; }
    QString beginText() const;
    QString endText() const;
    ButtonWidget *beginButton() const { return m_beginButton; }
    ButtonWidget *endButton() const { return m_endButton; }

    static QString dayText(const QDate &day);

private:
    void pickBegin();
    void pickEnd();

    QDate m_begin;
    QDate m_end;
    Picked m_onBegin;
    Picked m_onEnd;
    ButtonWidget *m_beginButton;
    ButtonWidget *m_endButton;
    InputWidget *m_beginField;
    InputWidget *m_endField;
};
