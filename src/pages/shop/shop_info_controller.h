#pragma once

#include "models/logo_info.h"
#include "controllers/controller.h"
#include "qshop.pb.h"

#include <QCoroTask>
#include <QString>
#include <QVariantMap>

// The merchant editor: name, picture and registration details of one merchant; a new one while its
// ID is below 0. It closes in the navigator that opened it (0 for the top-level "/shop_info").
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
    };

    qshop::ShopInfo shop;
    Form form;
    bool isNew = false;
    LogoInfo logo;
    // Why the stored details could not be read (the five detail inputs then start empty).
    QString infoError;

    static constexpr int kNameMin = 2;
    static constexpr int kNameMax = 20;

    int navId() const { return m_navId; }
    // The name's rules in order: "必填项", "最少2位", "最多20位"; empty when it passes.
    static QString checkName(const QString &name);

    void onReady() override;
    // Fills the inputs from the merchant.
    void _initData();

    // Saves the merchant (AddShop or SetShop), then its picture, and closes the editor. A refused
    // save or an upload that failed keeps the editor open with what was typed.
    QCoro::Task<> onSave();
    // Deletes the merchant (asked to confirm by the page first); true when it was deleted and the
    // editor closed.
    QCoro::Task<bool> onDel();
    // Lets the user pick a picture and crop it square.
    QCoro::Task<> onChangLogo();
    // "关闭": back without saving.
    void onQuit();

private:
    int m_navId;
    bool m_saving = false;
};
