#pragma once

#include "pages/pub/ad_list_controller.h"

// One list of home-page promotion slots (TP 2, a group CID): its entries in the order the backend
// answers, which the screen puts online or offline, deletes and orders.
class AdSlotController : public AdListController {
    Q_OBJECT
public:
    struct Group {
        qint64 cid;        // the group
        int shown;         // how many entries end users see (highlighted rows)
        double ratio;      // width / height of the advertising picture, 100 high
        QString hint;      // the title bar's hint
        QString orderFail; // the failure text of storing the order
        QString redraw;    // the redraw id
    };
    const Group group;

    void onReady() override { getData(); }
    void onKeyRefresh() override { getData(); }

    QCoro::Task<> getData();
    QCoro::Task<> onPub(int i) { return pubItem(i); }
    QCoro::Task<> onUp(int i) { return moveItem(i, -1); }
    QCoro::Task<> onDown(int i) { return moveItem(i, 1); }
    QCoro::Task<> onDel(int i) { return delItem(i); }
    QCoro::Task<> onDelKey(int i) { return delItemAsked(i); }
    QCoro::Task<> _saveTag() { return saveOrder(); }

protected:
    AdSlotController(Group group, QObject *parent);

    QCoro::Task<> itemsChanged() override { return getData(); }
    QCoro::Task<> orderStored() override { return getData(); }
    QString listId() const override { return group.redraw; }
};

// "头条区": the five banners (group 10, pictures 300 x 100).
class BannerController final : public AdSlotController {
    Q_OBJECT
public:
    explicit BannerController(QObject *parent = nullptr);
    QList<qcata::AdItem> &banner = items;
};

// "金刚区": the two large quick entries (group 20, pictures 200 x 100).
class Quick2Controller final : public AdSlotController {
    Q_OBJECT
public:
    explicit Quick2Controller(QObject *parent = nullptr);
    QList<qcata::AdItem> &quick2 = items;
};

// "瓷片区": the eight small quick entries (group 80, pictures 100 x 100).
class Quick8Controller final : public AdSlotController {
    Q_OBJECT
public:
    explicit Quick8Controller(QObject *parent = nullptr);
    QList<qcata::AdItem> &quick8 = items;
};
