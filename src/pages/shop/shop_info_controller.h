#pragma once

#include "models/logo_info.h"
#include "controllers/controller.h"
#include "qshop.pb.h"

#include <QCoroTask>
#include <QString>
#include <QVariantMap>

// The merchant editor: name, picture and registration details of one merchant; a new one while its
// ID is below 0. It closes in the navigator that opened it (0 for the top-level "/shop_info").
//
// Stored details (Info) that cannot be read are not overwritten: saving is refused until a reload
// (F5) reads them.
class ShopInfoController final : public Controller {
    Q_OBJECT
public:
    // args: "shop" holds the ShopInfo; without it the editor starts a new merchant.
    explicit ShopInfoController(const QVariantMap &args, int navId = 0, QObject *parent = nullptr);

    // The texts of the six inputs, as typed.
    struct Form {
        QString name;     // "名称", ShopInfo.Alias
        QString fullName; // "企业全称"
        QString owner;    // "法人"
        QString idno;     // "营业执照"
        QString phone;    // "客服电话"
        QString addr;     // "地址"
        bool operator==(const Form &) const = default;
    };

    qshop::ShopInfo shop;
    Form form;
    bool isNew = false;
    LogoInfo logo;
    // Why the stored details could not be read (the five detail inputs then start empty and saving
    // is refused).
    QString infoError;

    static constexpr int kNameMin = 2;
    static constexpr int kNameMax = 20;

    int navId() const { return m_navId; }
    // The name's rules in order: "必填项", "最少2位", "最多20位"; empty when it passes.
    static QString checkName(const QString &name);

    void onReady() override;
    // F5: reads an existing merchant again (GetShop) and fills the inputs from it.
    void onKeyRefresh() override;
    bool reloadsOnKey() const override { return !isNew; }
    // Fills the inputs from the merchant.
    void _initData();
    QCoro::Task<> reload();

    // What the inputs or the picture hold differs from the merchant as read or last saved.
    bool hasUnsavedChanges() const override;
    // Saves as "保存" does, without closing the editor.
    QCoro::Task<bool> saveChanges() override;
    // Back to the merchant as read: the inputs and the picture.
    void discardChanges() override;

    // Saves the merchant (AddShop or SetShop), then its picture, and closes the editor. A refused
    // save or an upload that failed keeps the editor open with what was typed.
    QCoro::Task<> onSave();
    // Deletes the merchant (asked to confirm by the page first); true when it was deleted and the
    // editor closed.
    QCoro::Task<bool> onDel();
    // Lets the user pick a picture and crop it square.
    QCoro::Task<> onChangLogo();
    // "关闭": back, once the unsaved-changes guard agreed.
    QCoro::Task<> onQuit();

private:
    // The save itself; true once the merchant is stored (the editor may close).
    QCoro::Task<bool> store();
    static Form trimmed(const Form &form);

    int m_navId;
    bool m_saving = false;
    Form m_stored; // the inputs as read or last saved, trimmed
};
