/*
 * Builds the dialog as a column of title, content and a right-aligned row of the cancel and OK
 * buttons. Every way to confirm goes through onOk: the OK button, Enter in keyPressEvent, and
 * Ctrl+Enter caught by the event filter on each multi-line text inside the content. onOk does
 * nothing while waiting; otherwise it runs the action given to setOnOk, or accepts when none is
 * set. setWaiting disables OK and greys its label so that a pending action is not started twice.
 */
#include "controls/form_dialog.h"

#include "controls/button_widget.h"
#include "controls/text_widget.h"
#include "i18n/fixed_texts.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>

FormDialog::FormDialog(const QString &title, QWidget *content, QWidget *parent)
    : QDialog(parent ? parent->window() : nullptr), m_content(content)
{
    setObjectName(QStringLiteral("formDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    setWindowTitle(title);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(16);
    m_title = new TextWidget(title, 20, 500);
    m_title->setObjectName(QStringLiteral("formDialogTitle"));
    column->addWidget(m_title);
    column->addWidget(content);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    m_cancel =
        ButtonWidget::textFilled(fixedText("取消"), Qt::transparent, ColorRole::primary, 4, [this] { reject(); });
    m_cancel->setObjectName(QStringLiteral("formDialogCancel"));
    m_ok = ButtonWidget::textFilled(fixedText("确定"), Qt::transparent, ColorRole::primary, 4, [this] { onOk(); });
    m_ok->setObjectName(QStringLiteral("formDialogOk"));
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_ok);
    column->addLayout(buttons);

    // Texts of several lines keep Enter for their new lines; Ctrl+Enter confirms there.
    for (QPlainTextEdit *text : content->findChildren<QPlainTextEdit *>())
        text->installEventFilter(this);
}

bool FormDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses on the multi-line texts are handled here; everything else goes on as usual.
    if (event->type() == QEvent::KeyPress && qobject_cast<QPlainTextEdit *>(watched)) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && (key->modifiers() & Qt::ControlModifier)) {
            onOk();
            // Returning true consumes the key, so the text does not also get a new line.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FormDialog::setWaiting(bool waiting)
{
    m_waiting = waiting;
    m_ok->setEnabled(!waiting);
    // The button may have no label; then only its enabled state shows the waiting.
    if (m_ok->label())
        m_ok->label()->setColor(waiting ? ThemeColor(ColorRole::outline) : ThemeColor(ColorRole::primary));
}

void FormDialog::onOk()
{
    if (m_waiting)
        return;
    // An action set with setOnOk has to call accept itself when it is done; without one, OK
    // accepts at once.
    if (m_onOk)
        m_onOk();
    else
        accept();
}

void FormDialog::keyPressEvent(QKeyEvent *event)
{
    // A text of several lines keeps Enter for its new lines; elsewhere Enter confirms.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !qobject_cast<QPlainTextEdit *>(focusWidget())) {
        onOk();
        return;
    }
    // Every other key, Esc included, goes to QDialog, which rejects on Esc.
    QDialog::keyPressEvent(event);
}
