/*
 * Builds the deletion warning as a yellow, window-modal dialog that deletes itself when closed,
 * with a red title, a blue explanation and two blue text buttons. Confirming, by button or by
 * Enter, calls the owner's callback and locks the dialog through setWorking. It stays locked until
 * the owner calls setWorking(false) or closes it.
 */
#include "pages/shop/shop_del_dialog.h"

#include "controls/button_widget.h"
#include "controls/text_widget.h"
#include "i18n/fixed_texts.h"
#include "ui/app_theme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace {

// The yellow of warning dialogs; the dialog keeps it in both themes, so its blue is the fixed one.
const QColor kWarningYellow(0xFF, 0xEB, 0x3B);

QColor blue()
{
    return AppColors::base().info;
}

} // namespace

ShopDelDialog::ShopDelDialog(std::function<void()> onConfirm, QWidget *parent)
    : QDialog(parent), m_onConfirm(std::move(onConfirm))
{
    setObjectName(QStringLiteral("shopDelDialog"));
    setWindowTitle(fixedText("删除警告"));
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kWarningYellow);
    setPalette(pal);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(16);
    auto *title = new TextWidget(fixedText("删除警告"), 20, 500, ThemeColor(AppColors::red()));
    title->setObjectName(QStringLiteral("delTitle"));
    column->addWidget(title);
    auto *text =
        new TextWidget(fixedText("不可逆操作，请慎重") + QLatin1Char('\n') + fixedText("该记录的相关引用永久失效") +
                           QLatin1Char('\n') + fixedText("确认后，可继续"),
                       15, 400, ThemeColor(blue()));
    text->setObjectName(QStringLiteral("delText"));
    column->addWidget(text);

    m_cancel = ButtonWidget::textFilled(fixedText("取消"), Qt::transparent, blue(), 4, [this] { reject(); });
    m_cancel->setObjectName(QStringLiteral("delCancel"));
    m_confirm = ButtonWidget::textFilled(fixedText("确定"), Qt::transparent, blue(), 4, [this] { confirm(); });
    m_confirm->setObjectName(QStringLiteral("delConfirm"));
    for (ButtonWidget *b : {m_cancel, m_confirm})
        b->setPadding(16, 8);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_confirm);
    column->addLayout(buttons);
    // Focus starts on "确定"; keyPressEvent also confirms on Enter.
    m_confirm->setFocus();
}

void ShopDelDialog::setWorking(bool working)
{
    m_working = working;
    m_cancel->setEnabled(!working);
    m_confirm->setEnabled(!working);
}

void ShopDelDialog::confirm()
{
    // A second confirm while the callback's work runs is ignored, so the deletion is requested
    // once. setWorking(true) comes before the callback, so a callback that fails at once and calls
    // setWorking(false) leaves the buttons enabled again.
    if (m_working)
        return;
    setWorking(true);
    if (m_onConfirm)
        m_onConfirm();
}

void ShopDelDialog::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        confirm();
        return;
    case Qt::Key_Escape:
        // Esc cannot close the dialog in the middle of a deletion, because this override decides
        // instead of QDialog.
        if (!m_working)
            reject();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}
