/*
 * Test data for the application screens. signInStaff logs the session in, sets the merchant only
 * when sid is non-zero, then applies the rights string. sampleRequ derives every field of an
 * application from n, and requPages returns a handler that fills the requested page with
 * sampleRequ results.
 */
#include "requ_pages.h"

#include "test_env.h"

#include "qshop.pb.h"
#include "quser.pb.h"

#include <QDateTime>

namespace {

struct Kind {
    qint64 stat;
    qint64 act;
    qint64 exp;
};
const Kind kKinds[] = {{2, 3, 0},  {1, 2, 0},  {2, 2, 1}, {10, 1, 0}, {20, 0, 2},
                       {30, 3, 0}, {31, 2, 1}, {0, 1, 0}, {32, 4, 0}, {2, 4, 0}};
const char *const kProjects[] = {"慢病用药援助计划", "家庭常备药箱", "老年人免费体检", "居家适老化改造",
                                 "困境儿童营养包"};

} // namespace

void signInStaff(TestEnv &env, qint64 sid, const QString &acl)
{
    quser::Profile me;
    me.set_id(42);
    me.set_nick("小周");
    me.set_acct("13800000042");
    runTask(env.session->login(me, QStringLiteral("tok")));
    if (sid != 0) {
        qshop::ShopInfo shop;
        shop.set_id(sid);
        shop.set_alias("仁心大药房");
        runTask(env.session->setShop(shop));
    }
    env.session->setAcl(acl);
}

qcart::RequInfo sampleRequ(int n)
{
    // Kinds repeat every ten and projects every five; n = 13 gives kind 3, project 3, id 14, num
    // 2, created 13 hours before the fixed time.
    const Kind k = kKinds[n % 10];
    qcart::RequInfo r;
    r.set_id(n + 1);
    r.set_sn("R20240601-" + std::to_string(100000 + n));
    r.set_stat(k.stat);
    r.set_act(k.act);
    r.set_exp(k.exp);
    r.set_buyer("申请人" + std::to_string(n));
    r.set_alias(kProjects[n % 5]);
    r.set_shop("仁心大药房");
    r.set_num(1 + n % 2);
    r.set_createat(QDateTime(QDate(2024, 6, 1), QTime(9, 30)).toSecsSinceEpoch() - n * 3600);
    return r;
}

FakeBackend::Handler requPages(int total, bool uniform)
{
    return [total, uniform](const google::protobuf::Message &m, const FakeBackend::Metadata &) {
        const auto &req = static_cast<const qcart::KeyPageReq &>(m);
        auto resp = std::make_unique<qcart::GetRequsResp>();
        // Pages count from 1: page 3 of size 20 covers indices 40 to 59, cut off at total.
        const int from = int((req.page() - 1) * req.pagesize());
        for (int i = from; i < total && i < from + req.pagesize(); ++i)
            *resp->add_data() = sampleRequ(uniform ? i - i % 10 : i);
        if (resp->data_size() == 0) {
            resp->set_code(5);
            resp->set_msg("无申请单");
        }
        return resp;
    };
}
