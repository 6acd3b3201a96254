#pragma once

#include <QDialog>

#include <functional>

class ButtonWidget;

// The warning before a merchant is deleted: "删除警告" in red on yellow, what deleting means in
// blue, "取消" and "确定". Window-modal and not blocking; Enter confirms, Esc cancels. While the
// confirmed deletion runs both buttons are disabled; the owner closes the dialog when it is over.
class ShopDelDialog final : public QDialog {
    Q_OBJECT
public:
    explicit ShopDelDialog(std::function<void()> onConfirm, QWidget *parent = nullptr);

    ButtonWidget *cancelButton() const { return m_cancel; }
    ButtonWidget *confirmButton() const { return m_confirm; }
    // The deletion ended without deleting: the buttons work again.
    void setWorking(bool working);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void confirm();

    std::function<void()> m_onConfirm;
    ButtonWidget *m_cancel;
    ButtonWidget *m_confirm;
    bool m_working = false;
};
