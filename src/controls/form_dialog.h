#pragma once

#include <QDialog>

#include <functional>

class ButtonWidget;
class TextWidget;

// A window-modal dialog with a title, the content and the buttons "取消" and "确定". "取消" and Esc
// close it; "确定" and Enter (Ctrl+Enter while typing in a text of several lines) run the OK action,
// which closes the dialog with accept() when it is done, at once or after an answer. It deletes
// itself when closed; open it with open(), which does not wait.
class FormDialog : public QDialog {
    Q_OBJECT
public:
    FormDialog(const QString &title, QWidget *content, QWidget *parent = nullptr);

    void setOnOk(std::function<void()> onOk) { m_onOk = std::move(onOk); }
    // While waiting for an answer "确定" does nothing and shows it.
    void setWaiting(bool waiting);
    bool waiting() const { return m_waiting; }

    ButtonWidget *okButton() const { return m_ok; }
    ButtonWidget *cancelButton() const { return m_cancel; }
    TextWidget *titleText() const { return m_title; }
    QWidget *content() const { return m_content; }

    // What "确定" and Enter do.
    void onOk();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TextWidget *m_title;
    QWidget *m_content;
    ButtonWidget *m_cancel;
    ButtonWidget *m_ok;
    std::function<void()> m_onOk;
    bool m_waiting = false;
};
