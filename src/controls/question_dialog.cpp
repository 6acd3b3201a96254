/*
 * Builds the question's column of title, optional text and buttons, keeping each button with its
 * answer code. Clicks and keys all end in done() with a code. ask() awaits finished and turns any
 * code no button carries into the cancel code.
 */
#include "controls/question_dialog.h"

#include "controls/button_widget.h"
#include "controls/text_widget.h"

#include <QCoroSignal>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QVBoxLayout>

// Parented to the caller's window, so the window-modal dialog blocks that whole window.
QuestionDialog::QuestionDialog(const QString &title, const QString &text, QList<Answer> answers, int defaultCode,
                               int cancelCode, QWidget *parent)
    : QDialog(parent ? parent->window() : nullptr), m_default(defaultCode), m_cancel(cancelCode)
{
    setObjectName(QStringLiteral("questionDialog"));
    setWindowModality(Qt::WindowModal);
    setWindowTitle(title);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(16);
    auto *heading = new TextWidget(title, 20, 500);
    heading->setObjectName(QStringLiteral("questionTitle"));
    column->addWidget(heading);
    if (!text.isEmpty()) {
        auto *line = new TextWidget(text, 15, 400, ColorRole::onSurface);
        line->setObjectName(QStringLiteral("questionText"));
        line->setMaxLines(4);
        column->addWidget(line);
    }
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    row->addStretch(1);
    for (const Answer &a : answers) {
        const int code = a.code;
        // The code is copied, so each button answers its own code.
        auto *b = ButtonWidget::textFilled(a.text, Qt::transparent, ColorRole::primary, 4, [this, code] { answer(code); });
        b->setObjectName(a.objectName);
        b->setPadding(16, 8);
        row->addWidget(b);
        m_buttons << qMakePair(code, b);
    }
    column->addLayout(row);
    // Focusing the default answer lets Space pick it; a default code without a button leaves focus
    // unset.
    if (ButtonWidget *b = button(defaultCode))
        b->setFocus();
}

ButtonWidget *QuestionDialog::button(int code) const
{
    // Codes are searched in the order given, so a duplicate code finds its first button.
    for (const auto &[c, b] : m_buttons)
        if (c == code)
            return b;
    return nullptr;
}

void QuestionDialog::answer(int code)
{
    // done() emits finished, which ends the wait in ask().
    done(code);
}

void QuestionDialog::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        answer(m_cancel);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter on a focused answer picks that answer, elsewhere the default one.
        for (const auto &[c, b] : m_buttons)
            if (b->hasFocus()) {
                answer(c);
                return;
            }
        answer(m_default);
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

QCoro::Task<int> QuestionDialog::ask(QuestionDialog *dialog)
{
    QPointer<QuestionDialog> guard(dialog);
    // Read before opening, because the dialog may be deleted before the wait ends.
    const int cancel = dialog->m_cancel;
    dialog->open();
    const int result = co_await qCoro(dialog, &QDialog::finished);
    // If the dialog is gone, the cancel code stands as the answer.
    if (!guard)
        co_return cancel;
    dialog->deleteLater();
    // QDialog::reject() (the window's close button) answers 0.
    bool known = false;
    // A result no button carries, such as 0 from reject(), becomes the cancel code.
    for (const auto &[c, b] : dialog->m_buttons)
        known = known || c == result;
    co_return known ? result : cancel;
}
