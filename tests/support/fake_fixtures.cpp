/*
 * Builds shop records, a paging handler over a fixed number of merchants, and a signed-in session
 * working for one merchant, with GetACL scripted only while the merchant is being selected.
 */
#include "fake_fixtures.h"

#include "task_runner.h"
#include "test_env.h"

#include "services/session.h"

namespace {

// Nine names, reused in rotation by merchantPages.
const char *const kMerchantNames[] = {"仁心大药房",     "康宁社区卫生服务中心", "安和养老服务中心",
                                      "晨光公益基金会", "绿野有机农场",         "福寿康复器械",
                                      "同济口腔门诊部", "百草堂中医馆",         "明眸眼科中心"};

} // namespace

qshop::ShopInfo shopOf(qint64 id, const std::string &alias, const std::string &info)
{
    qshop::ShopInfo s;
    s.set_id(id);
    s.set_alias(alias);
    s.set_info(info);
    return s;
}

FakeBackend::Handler merchantPages(int count)
{
    return [count](const google::protobuf::Message &request, const FakeBackend::Metadata &) {
        const auto &req = static_cast<const qshop::KeyPageReq &>(request);
        auto resp = std::make_unique<qshop::GetShopsResp>();
        // For page 2, size 10 and count 15: first is 10, giving ids 11 to 15. From index 9 on, the
        // id is appended to the name, so i=10 gives the second name plus "11". Page 3 starts at
        // 20, is empty, and answers Code 4.
        const qint64 first = (req.page() - 1) * req.pagesize();
        for (qint64 i = first; i < std::min<qint64>(count, first + req.pagesize()); ++i)
            *resp->add_data() = shopOf(i + 1, kMerchantNames[i % 9] + (i >= 9 ? std::to_string(i + 1) : std::string()));
        if (resp->data_size() == 0) {
            resp->set_code(4);
            resp->set_msg("无数据");
        }
        return std::unique_ptr<google::protobuf::Message>(std::move(resp));
    };
}

void workAs(TestEnv &env, FakeBackend &backend, qint64 uid, qint64 sid, const QString &acl)
{
    quser::Profile p;
    p.set_id(uid);
    p.set_acct("13800000001");
    runTask(env.session->login(p, QStringLiteral("tok")));
    // With no acl, no GetACL script is added before the merchant is selected.
    if (acl.isEmpty()) {
        runTask(env.session->setShop(shopOf(sid, "")));
        return;
    }
    qshop::BaseResp rights;
    rights.set_data(acl.toStdString());
    backend.reply("/qshop.Shop/GetACL", rights);
    runTask(env.session->setShop(shopOf(sid, "")));
    // Also drops recorded requests, so later checks see only the test's own calls.
    backend.clearScripts();
}
