/*
 * Asks the interface's two questions through QuestionDialog, parented to the active window, and
 * awaits the answer in a coroutine. Both questions go through askAndSettle, which records the
 * focused widget before the dialog and hands it to FocusRule afterwards. Each then maps the
 * dialog's int code back to its own result.
 */
#include "app/widget_questions.h"

#include "controls/question_dialog.h"
#include "i18n/fixed_texts.h"
#include "ui/focus_rule.h"
#include "ui/window_util.h"

#include <QApplication>
#include <QPointer>

namespace {

// The parent is the active window, else the main window, as for the file dialogs.
QWidget *dialogParent()
{
    if (QWidget *active = QApplication::activeWindow())
        return active;
    return WindowUtil::mainWindow();
}

// The dialog's answer; the focus then goes back into the page it came from.
QCoro::Task<int> askAndSettle(QuestionDialog *dialog)
{
    // Both pointers are QPointer because either widget may be destroyed while the question is
    // open. Settling the focus is skipped once the window is gone.
    QPointer<QWidget> window = dialog->parentWidget();
    QPointer<QWidget> before = QApplication::focusWidget();
    const int code = co_await QuestionDialog::ask(dialog);
    if (window)
        FocusRule::settleLater(window, before);
    co_return code;
}

} // namespace

QCoro::Task<Questions::Unsaved> WidgetQuestions::askUnsaved()
{
    auto *dialog = new QuestionDialog(fixedText("有未保存的修改"), fixedText("离开前要保存所做的修改吗？"),
                                      {{fixedText("保存"), int(Unsaved::save), QStringLiteral("unsavedSave")},
                                       {fixedText("放弃"), int(Unsaved::discard), QStringLiteral("unsavedDiscard")},
                                       {fixedText("取消"), int(Unsaved::cancel), QStringLiteral("unsavedCancel")}},
                                      int(Unsaved::save), int(Unsaved::cancel), dialogParent());
    dialog->setObjectName(QStringLiteral("unsavedDialog"));
    const int code = co_await askAndSettle(dialog);
    // Each button carries its Unsaved value as its code, so the answer casts straight back to the
    // enum.
    co_return static_cast<Unsaved>(code);
}

QCoro::Task<bool> WidgetQuestions::confirmDelete(QString what)
{
    // These are local codes for the two buttons. Only remove counts as a yes, so any other code
    // keeps the item.
    enum { remove = 1, keep = 2 };
    auto *dialog = new QuestionDialog(fixedText("删除"), fixedText("确定删除%1吗？").arg(what),
                                      {{fixedText("取消"), keep, QStringLiteral("deleteCancel")},
                                       {fixedText("删除"), remove, QStringLiteral("deleteConfirm")}},
                                      remove, keep, dialogParent());
    dialog->setObjectName(QStringLiteral("deleteDialog"));
    const int code = co_await askAndSettle(dialog);
    co_return code == remove;
}
