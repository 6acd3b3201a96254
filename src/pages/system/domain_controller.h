#pragma once

#include "controllers/controller.h"
#include "qshop.pb.h"

#include <QCoroTask>
#include <QList>

// The merchant choice: the merchants the signed-in user may work for.
class DomainController final : public Controller {
    Q_OBJECT
public:
    using Controller::Controller;

    QList<qshop::ShopInfo> shops;

    void onReady() override;
    QCoro::Task<> getData();
    // Works for this merchant and opens the main window.
    QCoro::Task<> onTap(qshop::ShopInfo shop);
    // Opens the merchant editor for a new merchant; the list reloads when it returns.
    QCoro::Task<> onAdd();
};
