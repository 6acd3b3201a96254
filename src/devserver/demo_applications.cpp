// The demo's applications in every status and flow: the applicant's answers to the project's
// questionnaire, the delivery, the step log, and the documents owed once an application is done.
#include "demo_seeder.h"
#include "pictures.h"
#include "requ_flow.h"

#include <algorithm>

namespace devserver::demo {
namespace {

// Rejection texts for the log's info when a review sends an application back to draft. They are
// indexed with pick(4), so the list holds exactly four.
const char *const kRejectReasons[] = {"材料不完整, 请补充近三个月病历", "不符合申请条件: 年龄不在范围内",
                                      "同一受益人本年度已申请过", "证件照片不清晰, 请重新上传"};

} // namespace

Json Seeder::answerFor(const Json &qn, int64_t requId, int64_t applicant, int index)
{
    // The question's tp picks the answer kind: 0 gives one option's title, 1 a number, 2 a free
    // text and 3 a picture; any other value gives an empty string.
    const int tp = qn["tp"].get<int>();
    const std::string title = qn["title"].get<std::string>();
    switch (tp) {
    case 0: {
        const auto &opts = qn["opts"];
        // An empty option list answers with an empty string instead of indexing into it.
        return opts.empty() ? Json("") : opts[size_t(pick(int(opts.size())))]["title"];
    }
    case 1:
        // Numbers are tuned to the title: 收缩压 and 身高 get whole numbers, and 空腹血糖 gets one decimal
        // (between giving 57 answers 5.7). Any other title is treated as a weight.
        if (title == "收缩压")
            return between(105, 168);
        if (title == "空腹血糖")
            return double(between(42, 98)) / 10.0;
        if (title == "身高")
            return between(95, 165);
        return between(18, 85); // weights
    case 2: {
        static const char *const texts[] = {"家中老人独居, 行动不便, 子女在外地工作。",
                                            "每日服用降压药一次, 控制尚可。",
                                            "家庭收入较低, 希望得到帮助。",
                                            "无",
                                            "青霉素过敏, 其他无。",
                                            "孩子上学路远, 营养跟不上。"};
        return texts[pick(6)];
    }
    case 3: {
        // A picture question is left unanswered when pick(2) is 0.
        if (pick(2) == 0)
            return "";
        const std::string file = privateName("due") + ".jpg";
        const QS caption = q(title);
        // The seed mixes the application id with the answer's position, so pictures within one
        // application differ; for example, requId 12 and index 3 give 87.
        const int seed = int(requId) * 7 + index;
        // The lambda captures the caption and seed by value, so it relies on no local of this call
        // whenever picture runs it. The applicant owns the picture.
        picture(
            "qelcard", file, [caption, seed] { return pictures::photo(caption, seed); }, applicant);
        return Json::array({Json{{"file", file}}});
    }
    default:
        return "";
    }
}

// The project's questions, in order, with the applicant's answers.
Json Seeder::filledLib(const Json &spec, int64_t requId, int64_t applicant)
{
    Json lib = Json::array();
    // index counts answered questions across all groups from 1, so ids are the consecutive strings
    // "1", "2" and so on even when a group is skipped. The same number seeds pictures in
    // answerFor.
    int index = 0;
    for (const auto &t : spec) {
        // A group of tp 1 is dropped when pick(2) is 0, and its questions take no ids.
        if (t["tp"].get<int>() == 1 && pick(2) == 0)
            continue; // the branch did not apply to this beneficiary
        for (const auto &qn : t["awes"]) {
            Json a;
            a["id"] = std::to_string(++index);
            a["tp"] = qn["tp"];
            a["title"] = qn["title"];
            a["data"] = answerFor(qn, requId, applicant, index);
            if (qn.contains("unit"))
                a["unit"] = qn["unit"];
            if (qn.contains("range"))
                a["range"] = qn["range"];
            a["opts"] = qn["opts"];
            lib.push_back(std::move(a));
        }
    }
    return lib;
}

// For each project whose seed tp is not 1 and whose stat is not 0, inserts 7 + pick(7)
// applications. Each has a unique sn, a delivery choice, a filled questionnaire and a step log.
// Afterwards the project's sale count is written and its stock is lowered.
void Seeder::seedApplications(Db::Lock &db)
{
    static const char *const ships[] = {"本人", "本人", "母亲", "父亲", "配偶", "子女", "朋友"};
    // The staff of sid 0 do platform reviews and closures, and stand in for a merchant that has no
    // staff. Entries are (id, name) pairs.
    const auto platformStaff = m_staffBySid[0];
    for (auto &p : m_projects) {
        if (p.seed->tp == 1 || p.seed->stat == 0)
            continue;
        const int count = 7 + pick(7);
        for (int k = 0; k < count; ++k) {
            const Person &buyer = m_users[size_t(pick(int(m_users.size())))];
            const std::string ship = ships[pick(7)];
            // 本人 means the buyer applies for themselves. Any other relation draws the beneficiary
            // separately, who may still turn out to be the buyer.
            const Person &beneficiary = ship == "本人" ? buyer : m_users[size_t(pick(int(m_users.size())))];
            const int64_t created = m_now - between(1, 60 * 24) * kHour;
            std::string sn;
            // Serial numbers are regenerated until no row in requs already carries one.
            do {
                sn = newApplicationSn(created);
            } while (db.scalar("SELECT count(*) FROM requs WHERE sn=?1", 0, sn) > 0);
            const int64_t act = p.seed->act;
            // For a project with exp 2, each application chooses its own: pick(3) of 0 gives self
            // pickup (1), otherwise pick(5) of 0 gives 2, and the rest get delivery (0).
            const int64_t exp = p.seed->exp == 2 ? int64_t(pick(3) == 0 ? 1 : (pick(5) == 0 ? 2 : 0)) : p.seed->exp;
            std::string addr;
            // Delivery stores a JSON address. Its mobile is the beneficiary's account when that
            // account has no @, and a fixed number otherwise.
            if (exp == 0) {
                const Place &pl = *beneficiary.place;
                addr = Json{{"user", beneficiary.name},
                            {"mobile", beneficiary.acct.find('@') == std::string::npos ? beneficiary.acct
                                                                                       : std::string("13700000000")},
                            {"city", pl.city},
                            {"road", pl.road}}
                           .dump();
            } else if (exp == 1) {
                // When the project's address is empty, the first character is NUL and a generic
                // text is used instead.
                addr = std::string("到店自提: ") + (*p.seed->addr ? p.seed->addr : "门店地址见项目介绍");
            } else {
                addr = "用户自选, 待确认";
            }
            const int64_t num = pick(6) == 0 ? 2 : 1;
            // The happy path of the flow, then how far this application got.
            std::vector<int64_t> path;
            // act fixes the review order: 1 is platform only, 2 platform then merchant, 3 merchant
            // then platform, and 4 merchant only. Any other value has no review stage.
            if (act == 1)
                path = {stat::platformReview};
            else if (act == 2)
                path = {stat::platformReview, stat::merchantReview};
            else if (act == 3)
                path = {stat::merchantReview, stat::platformReview};
            else if (act == 4)
                path = {stat::merchantReview};
            // Only delivery (exp 0) passes through awaitShipment.
            if (exp == 0)
                path.push_back(stat::awaitShipment);
            path.push_back(stat::awaitReceipt);
            path.push_back(stat::completed);
            // The first applications of a project stop at each stage in turn, so every stage of every
            // flow occurs; the others stop anywhere, some rejected, closed or returned.
            const bool walk = k < int(path.size());
            const int reach = walk ? k : pick(int(path.size()));
            std::vector<int64_t> steps(path.begin(), path.begin() + reach + 1);
            const int64_t last = steps.back();
            const int twist = walk ? 9 : pick(10);
            // A twist below 3 at a review rejects back to draft. A twist of 3 at any stage before
            // awaitReceipt closes the application, and a twist below 2 after completion returns
            // it.
            if ((last == stat::platformReview || last == stat::merchantReview) && twist < 3)
                steps.push_back(stat::draft);
            else if (last != stat::awaitReceipt && last != stat::completed && twist == 3)
                steps.push_back(stat::closed);
            else if (last == stat::completed && twist < 2)
                steps.push_back(stat::returned);
            // The row stores this last entry of steps as its status.
            const int64_t finalStat = steps.back();

            Json user;
            // uid is set for 本人; for other relations it is set only when pick(3) is above 0.
            if (ship == "本人" || pick(3) > 0)
                user["uid"] = beneficiary.id;
            user["qid"] = "QD" + std::to_string(beneficiary.id);
            user["acct"] = beneficiary.acct;
            user["nick"] = beneficiary.nick;
            user["ship"] = ship;
            user["gender"] = beneficiary.gender;
            user["birth"] = beneficiary.birth;
            user["name"] = beneficiary.name;
            user["idtp"] = 0;
            user["idno"] = beneficiary.idno;
            user["addr"] = beneficiary.addr;
            static const char *const remarks[] = {"", "", "请尽快安排, 谢谢", "工作日白天联系",
                                                  "老人听力不好, 请多打几次电话"};
            // due is written as '' here and filled by the UPDATE below, because the
            // questionnaire's picture seeds need the new row's id.
            db.run(
                "INSERT INTO requs(tp, act, sn, bid, buyer, sid, shop, exp, addr, remark, uid, due, gid, alias, tags, "
                "intro, num, stat, create_at) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, '', ?12, ?13, ?14, "
                "?15, "
                "?16, ?17, ?18)",
                p.seed->tp, act, sn, buyer.id, buyer.nick, p.seed->sid, p.shop, exp, addr, remarks[pick(5)], buyer.id,
                p.id, p.seed->alias, p.seed->tags, p.seed->intro, num, finalStat, created);
            const int64_t requId = db.lastInsertId();
            Json due;
            due["user"] = std::move(user);
            due["lib"] = filledLib(p.spec, requId, buyer.id);
            db.run("UPDATE requs SET due=?1 WHERE id=?2", due.dump(), requId);

            // The log: the applicant's submission, then each step by the staff whose turn it was.
            int64_t at = created;
            // at and prev carry state across log calls. prev starts as draft and becomes each
            // step's status, so each actlogs row records the move from the status before it.
            int64_t prev = stat::draft;
            bool submitted = false;
            // The submission is logged when the application was made; each later step some hours
            // after the one before.
            auto log = [&](int64_t next, int64_t aid, const std::string &actor, const std::string &action,
                           const std::string &info, const std::string &shop) {
                // Each step lands between(1, 40) times kHour after the previous one, capped at
                // m_now - 60. The first call discards this and stamps the submission at created.
                const int64_t later = std::min(m_now - 60, at + between(1, 40) * kHour);
                at = submitted ? later : created;
                submitted = true;
                db.run("INSERT INTO actlogs(tp, oid, prev, next, aid, actor, action, info, shop, create_at) "
                       "VALUES(1, ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)",
                       requId, prev, next, aid, actor, action, info, shop, at);
                prev = next;
            };
            at = created - between(1, 30) * 60;
            // A merchant without staff of its own has its steps done by platform staff.
            const auto &merchantStaff = m_staffBySid[p.seed->sid].empty() ? platformStaff : m_staffBySid[p.seed->sid];
            for (size_t s = 0; s < steps.size(); ++s) {
                const int64_t next = steps[s];
                const auto &platformActor = platformStaff[size_t(pick(int(platformStaff.size())))];
                const auto &merchantActor = merchantStaff[size_t(pick(int(merchantStaff.size())))];
                // Whoever acts after platformReview is platform staff, under m_merchantNames[0].
                // After any other stage it is the project's merchant staff, under the project's
                // shop.
                const bool byPlatform = prev == stat::platformReview;
                const auto &reviewer = byPlatform ? platformActor : merchantActor;
                const std::string reviewerShop = byPlatform ? m_merchantNames[0] : p.shop;
                // The first step is always the applicant's submission, whatever status it enters.
                // Later branches go by the status entered, except shipment, which goes by prev
                // being awaitShipment.
                if (s == 0) {
                    log(next, buyer.id, buyer.nick, "提交申请", "", "");
                } else if (next == stat::draft) {
                    log(next, reviewer.first, reviewer.second, "审核拒绝", kRejectReasons[pick(4)], reviewerShop);
                } else if (next == stat::closed) {
                    log(next, platformActor.first, platformActor.second, "关闭", "申请人主动取消", m_merchantNames[0]);
                } else if (next == stat::returned) {
                    log(next, merchantActor.first, merchantActor.second, "退单", "物品有破损, 已退回", p.shop);
                } else if (next == stat::completed) {
                    // Completion is an online signature with a generated picture, whose file name
                    // becomes the log's info. When pick(3) is 0 it is instead an in-store sign-in
                    // by merchant staff.
                    if (pick(3) > 0) {
                        const std::string sign = privateName("sign") + ".jpg";
                        const QS signer = q(buyer.name);
                        const int seed = int(requId);
                        picture(
                            "qelcard", sign, [signer, seed] { return pictures::signature(signer, seed); }, buyer.id);
                        log(next, buyer.id, buyer.nick, "在线签收", sign, "");
                    } else {
                        log(next, merchantActor.first, merchantActor.second, "到店签到", "", p.shop);
                    }
                } else if (prev == stat::awaitShipment) {
                    log(next, merchantActor.first, merchantActor.second, "发货",
                        std::string(pick(2) ? "顺丰SF" : "中通ZT") + std::to_string(between(1000000000, 9999999999)),
                        p.shop);
                } else {
                    log(next, reviewer.first, reviewer.second, "审核", "通过", reviewerShop);
                }
            }
            // Issued once an approval (or no review at all) let it go to shipment or receipt.
            const bool issued = std::any_of(steps.begin(), steps.end(), [](int64_t s) {
                return s == stat::awaitShipment || s == stat::awaitReceipt;
            });
            if (issued && finalStat != stat::closed)
                p.sale += num;
            // Applications whose final status passes hasArchive are kept in m_archives for the
            // documents owed once they are done.
            if (hasArchive(finalStat))
                m_archives.push_back(requId);
        }
        // sale is set to the project's running total, and stock is lowered by that same total,
        // floored at 0 by SQLite's two-argument max.
        db.run("UPDATE goods SET sale=?1, stock=max(stock-?1, 0) WHERE id=?2", p.sale, p.id);
    }
}

} // namespace devserver::demo
