#pragma once

#include "pages/shop/shop_del_dialog.h"
#include "ui/page_widget.h"

#include <QCoroTask>
#include <QPointer>
#include <QVariantMap>

class AppBarWidget;
class AvatarWidget;
class ButtonFlatWidget;
class ShopInfoController;
class TextWidget;
class TitleInputWidget;

// The merchant editor: "商家信息" on light green with "关闭" (new) or "删除" (existing) and
// "保存    "; below, the picture and the six inputs. navId is the navigator the editor closes in
// (0: the top-level "/shop_info", which also sizes the window).
class ShopInfoPage final : public PageWidget {
    Q_OBJECT
public:
    explicit ShopInfoPage(const QVariantMap &args, int navId = 0, QWidget *parent = nullptr);

    ShopInfoController *infoController() const;
    AppBarWidget *appBar() const { return m_bar; }
    ButtonFlatWidget *closeButton() const { return m_close; }
    ButtonFlatWidget *deleteButton() const { return m_delete; }
    ButtonFlatWidget *saveButton() const { return m_save; }
    AvatarWidget *logo() const { return m_logo; }
    QWidget *logoButton() const { return m_logoButton; }
    TitleInputWidget *nameInput() const { return m_name; }
    TitleInputWidget *fullNameInput() const { return m_fullName; }
    TitleInputWidget *ownerInput() const { return m_owner; }
    TitleInputWidget *idnoInput() const { return m_idno; }
    TitleInputWidget *phoneInput() const { return m_phone; }
    TitleInputWidget *addrInput() const { return m_addr; }
    TextWidget *infoWarning() const { return m_warning; }
    ShopDelDialog *deleteDialog() const { return m_dialog; }

    // Opens the delete confirmation.
    void askDelete();

protected:
    void redraw(const QStringList &ids) override;

private:
    QCoro::Task<> runDelete();
    void drawBar();

    AppBarWidget *m_bar;
    ButtonFlatWidget *m_close;
    ButtonFlatWidget *m_delete;
    ButtonFlatWidget *m_save;
    AvatarWidget *m_logo;
    QWidget *m_logoButton;
    TitleInputWidget *m_name;
    TitleInputWidget *m_fullName;
    TitleInputWidget *m_owner;
    TitleInputWidget *m_idno;
    TitleInputWidget *m_phone;
    TitleInputWidget *m_addr;
    TextWidget *m_warning;
    QPointer<ShopDelDialog> m_dialog;
    bool m_filling = false; // the inputs are being filled by the program, not typed in
};
