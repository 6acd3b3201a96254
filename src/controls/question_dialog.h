#pragma once

#include <QCoroTask>
#include <QDialog>
#include <QList>

class ButtonWidget;

// A window-modal question with a title, a line of text and its answers as buttons, right-aligned in
// the order given. Enter picks the default answer, Esc the cancel answer; the buttons take Tab and
// Space. Open it with ask(), which does not block the interface and completes with the answer's
// code (the cancel code when the dialog is closed otherwise).
class QuestionDialog final : public QDialog {
    Q_OBJECT
public:
    struct Answer {
        QString text;
        int code;
        QString objectName;
    };

    QuestionDialog(const QString &title, const QString &text, QList<Answer> answers, int defaultCode,
                   int cancelCode, QWidget *parent);

    ButtonWidget *button(int code) const;

    // Shows the dialog and completes with the answer; the dialog deletes itself afterwards.
    static QCoro::Task<int> ask(QuestionDialog *dialog);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void answer(int code);

    QList<QPair<int, ButtonWidget *>> m_buttons;
    int m_default;
    int m_cancel;
};
