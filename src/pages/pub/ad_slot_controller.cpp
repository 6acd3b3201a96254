/*
 * Loads the entries of one home-page slot group and sets up the three concrete groups. Each
 * subclass passes its group id, visible count, picture ratio, hint, order-failure text and redraw
 * id. The list actions themselves come from AdListController, and every reload after them runs
 * through getData.
 */
#include "pages/pub/ad_slot_controller.h"

#include "api/fail_text.h"
#include "api/qel_cata.h"
#include "i18n/fixed_texts.h"
#include "services/loading.h"

#include <QPointer>

AdSlotController::AdSlotController(Group g, QObject *parent)
    : AdListController({fixedText("修改失败"), fixedText("删除数据失败"), g.orderFail}, parent), group(std::move(g))
{
}

QCoro::Task<> AdSlotController::getData()
{
    QPointer<AdSlotController> self(this);
    qcata::GetAdReq req;
    // Only cid differs between the groups; the other request fields are the same for every slot
    // list.
    req.set_tp(2);
    req.set_cid(group.cid);
    req.set_otp(4);
    req.set_pub(1);
    auto reply = co_await QelCata::to().getAd(req);
    if (!self)
        co_return;
    if (const Failure f = failureOf(reply, FailForm::op(fixedText("获取数据失败")))) {
        Loading::toast(f);
        co_return;
    }
    // setItems bumps the load count, so the page treats the redraw below as a new load.
    setItems(QList<qcata::AdItem>(reply->data().begin(), reply->data().end()));
    update({group.redraw});
}

// Group 10 has five visible entries, and its pictures are three times as wide as they are high.
BannerController::BannerController(QObject *parent)
    : AdSlotController({10, 5, 3.0,
                        fixedText("头条区：有五个位置（背景蓝色），只在线状态，用户可见。是否进入头条区及广告图片，在项目【推广】中设置"),
                        fixedText("保存数据失败"), QStringLiteral("banner")},
                       parent)
{
}

Quick2Controller::Quick2Controller(QObject *parent)
    : AdSlotController({20, 2, 2.0,
                        fixedText("金刚区：有两个位置（背景蓝色），只在线状态，用户可见。是否进入金刚区及广告图片，在项目【推广】中设置"),
                        fixedText("更新数据失败"), QStringLiteral("quick2")},
                       parent)
{
}

Quick8Controller::Quick8Controller(QObject *parent)
    : AdSlotController({80, 8, 1.0,
                        fixedText("瓷片区：有八个位置（背景蓝色），只在线状态，用户可见。是否进入瓷片区及广告图片，在项目【推广】中设置"),
                        fixedText("更新数据失败"), QStringLiteral("quick8")},
                       parent)
{
}
