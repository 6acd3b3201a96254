// The demo's projects with their questionnaires, the category tree, the placements of projects in
// categories and on the home page, and the reviews of projects.
#include "demo_seeder.h"
#include "pictures.h"
#include "schema.h"

#include <algorithm>

namespace devserver::demo {
namespace {

// One project per entry. Its position, counted from 1, is the n given to insertProject, which
// drives its dates, term, file names and pictures. Leaf names that do not appear in cataTree
// produce no category listing.
const GoodsSeed kGoods[] = {
    {1, 3, 2, 2, 1, "慢病用药援助计划", "慢病,用药,援助", "为高血压、糖尿病患者提供三个月常用药",
     "上海市浦东新区张杨路1888号仁心大药房", 300, 1, "慢病用药", "慢病门诊", 1},
    {1, 3, 3, 0, 1, "家庭常备药箱", "家庭,药箱,常备药", "感冒、外伤、肠胃常用药一箱配齐", "", 200, 1, "家庭常备", "",
     4},
    {1, 1, 0, 0, 1, "用药安全小课堂", "科普,用药安全", "执业药师 王芳", "", 0, 0, "用药安全", "", 0},
    {2, 2, 1, 0, 1, "老年人免费体检", "体检,老年人,免费", "六十五岁以上老人每年一次全面体检", "", 500, 1, "体检套餐",
     "家庭医生", 2},
    {2, 2, 2, 0, 1, "家庭医生签约服务", "家庭医生,签约,社区", "全科医生上门随访, 一年十二次", "", 150, 1, "家庭医生",
     "", 1},
    {2, 2, 1, 0, 9, "慢病随访管理包", "慢病,随访", "血压血糖定期随访与用药指导", "", 80, 2, "慢病门诊", "", 1},
    {3, 2, 3, 0, 1, "失能老人助浴服务", "助浴,失能老人,上门", "专业护理员上门助浴, 每月四次", "", 60, 1, "助浴助洁",
     "上门护理", 2},
    {3, 2, 2, 0, 1, "居家适老化改造", "适老化,居家,安全", "扶手、防滑、夜灯, 免费评估与安装", "", 40, 1, "适老改造", "",
     2},
    {3, 1, 0, 0, 1, "护理知识手册", "护理,科普", "安和护理部 编", "", 0, 0, "上门护理", "", 0},
    {4, 3, 2, 0, 1, "困境儿童营养包", "儿童,营养,公益", "每月一箱营养餐, 连续六个月", "", 400, 1, "营养包", "", 3},
    {4, 3, 4, 0, 1, "助学文具礼包", "助学,儿童,文具", "新学期书包与文具一套", "", 600, 1, "助学", "", 3},
    {4, 2, 2, 0, 1, "大病医疗救助", "大病,救助,医疗", "经审核后资助住院自付费用", "", 30, 1, "医疗救助", "", 1},
    {5, 3, 0, 2, 1, "有机蔬菜体验装", "有机,蔬菜,体验", "当季有机蔬菜五斤装, 产地直送",
     "广州市天河区体育西路101号绿野门店", 250, 2, "有机蔬果", "营养补充", 4},
    {5, 1, 0, 0, 1, "健康饮食讲座", "饮食,科普", "营养师 刘涛", "", 0, 0, "饮食健康", "", 0},
    {6, 3, 3, 1, 1, "助行器免费借用", "助行器,借用,康复", "术后康复期免费借用三个月",
     "武汉市江汉区解放大道688号福寿门店", 50, 1, "助行辅具", "康复训练", 2},
    {6, 3, 1, 0, 1, "家用血压计", "血压计,家用,慢病", "上臂式电子血压计, 每户一台", "", 120, 1, "血压血糖", "慢病用药",
     1},
    {6, 2, 4, 0, 1, "康复训练指导", "康复,训练,指导", "康复师一对一指导, 共八次课", "", 70, 1, "康复训练", "", 2},
    {0, 1, 0, 0, 1, "Qel健康科普专栏", "科普,健康,专栏", "Qel健康编辑部", "", 0, 0, "饮食健康", "用药安全", 0},
    {0, 2, 1, 0, 1, "新用户体检券", "体检,新用户,福利", "新注册用户领取基础体检一次", "", 1000, 1, "体检套餐", "", 4},
    {0, 2, 1, 0, 9, "平台公益体检日", "体检,公益", "每季度一次的社区公益体检活动", "", 200, 1, "体检套餐", "", 2},
    {0, 2, 1, 0, 0, "春季流感疫苗预约", "疫苗,流感,预约", "为老人与儿童预约流感疫苗接种", "", 300, 1, "家庭医生", "",
     4},
};

// Kinds and states the list above leaves out (seeded last).
const GoodsSeed kMoreGoods[] = {
    {1, 3, 1, 1, 0, "护理床租赁试用", "护理床,租赁,试用", "电动护理床试用一个月, 到店自提", "上海市浦东新区张杨路1888号",
     20, 1, "", "", 0},
    {1, 1, 0, 0, 9, "秋冬养生指南", "养生,科普,秋冬", "执业药师 李娜", "", 0, 0, "", "", 0},
    {6, 3, 3, 2, 9, "旧款轮椅置换", "轮椅,置换,康复", "旧轮椅折价换新, 本期已结束", "武汉市江汉区解放大道688号", 0, 1,
     "", "", 0},
};

// Category tree: roots, then their children, then the leaves under each child.
struct CataSeed {
    // A root's name. children pairs each child's name with the names of its leaves.
    const char *name;
    std::vector<std::pair<const char *, std::vector<const char *>>> children;
};

// Built once, on first call, as a function-local static.
const std::vector<CataSeed> &cataTree()
{
    static const std::vector<CataSeed> tree = {
        {"医疗服务", {{"门诊服务", {"慢病门诊", "家庭医生", "体检套餐"}}, {"康复护理", {"康复训练", "上门护理"}}}},
        {"健康好物",
         {{"药品", {"慢病用药", "家庭常备"}}, {"器械", {"血压血糖", "助行辅具"}}, {"食品", {"有机蔬果", "营养补充"}}}},
        {"公益援助", {{"儿童关爱", {"营养包", "助学"}}, {"大病救助", {"医疗救助"}}}},
        {"养老照护", {{"居家养老", {"助浴助洁", "适老改造"}}, {"健康科普", {"用药安全", "饮食健康"}}}},
    };
    return tree;
}

// Ten review texts, indexed by pick(10).
const char *const kReviews[] = {"药品很快就收到了, 药师还打电话讲解了用法, 非常感谢!",
                                "流程很顺畅, 审核也很快, 给平台点赞。",
                                "服务人员很耐心, 老人很满意。",
                                "希望能增加更多的名额, 身边很多人需要。",
                                "包装很好, 东西很新鲜。",
                                "第一次申请有点不会操作, 客服帮忙解决了。",
                                "体检项目很全面, 报告也出得快。",
                                "等待时间有点长, 其他都很好。",
                                "孩子很喜欢这个礼包, 谢谢爱心人士!",
                                "借用的助行器质量不错, 康复期帮了大忙。"};

// The questionnaire of a project by kind; empty for projects without one.
Json projectSpec(int kind)
{
    // Shared by kinds 1 and 4.
    const Json yesNo = Json::array({option("0", "是", "2"), option("1", "否")});
    switch (kind) {
    case 1:
        // The second topic is conditioned on age "35-" and first false.
        return Json::array(
            {topic(1, 0, "基本情况",
                   Json::array({question(1, 0, "是否患有慢性病", yesNo),
                                question(2, 1, "收缩压", Json::array(), "mmHg", "90-140"),
                                question(3, 2, "目前服用的药物"), question(4, 3, "上传处方或病历照片")})),
             topic(2, 1, "慢病情况",
                   Json::array({question(1, 1, "空腹血糖", Json::array(), "mmol/L", "3.9-6.1"),
                                question(2, 0, "确诊年限",
                                         Json::array({option("0", "一年以内"), option("1", "一到五年"),
                                                      option("2", "五年以上")}))}),
                   Json{{"age", "35-"}, {"first", false}})});
    case 2:
        // Only the second topic carries a condition, age "60-".
        return Json::array(
            {topic(1, 0, "老人情况",
                   Json::array({question(1, 0, "能否自理",
                                         Json::array({option("0", "完全自理"), option("1", "部分自理"),
                                                      option("2", "不能自理", "2")})),
                                question(2, 2, "居住情况说明"), question(3, 1, "体重", Json::array(), "kg")})),
             topic(2, 1, "照护需求", Json::array({question(1, 2, "主要照护困难"), question(2, 3, "居家环境照片")}),
                   Json{{"age", "60-"}})});
    case 3:
        // A single topic with condition age "3-15".
        return Json::array({topic(
            1, 0, "儿童情况",
            Json::array({question(1, 1, "身高", Json::array(), "cm"), question(2, 1, "体重", Json::array(), "kg"),
                         question(3, 0, "就读情况",
                                  Json::array({option("0", "幼儿园"), option("1", "小学"), option("2", "初中")})),
                         question(4, 2, "家庭困难说明")}),
            Json{{"age", "3-15"}})});
    case 4:
        return Json::array(
            {topic(1, 0, "申请信息", Json::array({question(1, 0, "是否首次申请", yesNo), question(2, 2, "申请理由")}),
                   Json{{"first", true}})});
    default:
        // Any other kind gets an empty array, which insertProject stores as an empty string.
        return Json::array();
    }
}

} // namespace

// n counts every node across roots, children and leaves, and gives each emblem the seed n·7.
void Seeder::seedCategories(Db::Lock &db)
{
    int n = 0;
    // Every node is created 180 days back and gets a picture named by its new id.
    auto add = [&](int64_t parent, const char *name, int64_t hat, int64_t stat) {
        const int64_t id = insertCata(db, parent, name, hat, stat, m_now - 180 * kDay);
        const QS text = QString::fromUtf8(name);
        const int seed = ++n * 7;
        picture("qelcata", std::to_string(id) + ".jpg", [text, seed] { return pictures::emblem(text, seed, 160); });
        return id;
    };
    for (const auto &root : cataTree()) {
        // Roots and children are always enabled (stat 1) and never home-page entries (hat 0). Only
        // leaves vary.
        const int64_t rootId = add(0, root.name, 0, 1);
        for (const auto &[child, leaves] : root.children) {
            const int64_t childId = add(rootId, child, 0, 1);
            for (const char *leaf : leaves) {
                // Some leaves are home-page quick entries (Hat: when they were put there); a few are new or disabled.
                const int64_t hat = pick(3) == 0 ? m_now - between(1, 30) * kDay : 0;
                // stat 0 when pick(8) is 0. Otherwise −1 when pick(15) is 0, else 1. pick(15) is
                // drawn only when pick(8) is non-zero.
                const int64_t stat = pick(8) == 0 ? 0 : (pick(15) == 0 ? -1 : 1);
                // Keyed by leaf name. The leaf names in cataTree are all distinct, so no entry is
                // overwritten.
                m_leafIds[leaf] = add(childId, leaf, hat, stat);
            }
        }
    }
}

// n counts from 1 in kGoods order. Only these rows enter m_projects, the list used for placements
// and reviews.
void Seeder::seedProjects(Db::Lock &db)
{
    int n = 0;
    for (const auto &g : kGoods)
        m_projects.push_back(insertProject(db, g, ++n, true));
}

ProjectRow Seeder::insertProject(Db::Lock &db, const GoodsSeed &g, int n, bool withCover)
{
    // Created 20–90 days back; every fourth n is shifted 15 days later. For n = 4 with a draw of
    // 30, that gives 15 days ago.
    const int64_t created = m_now - between(20, 90) * kDay + (n % 4 == 0 ? 15 * kDay : 0);
    Json spec = projectSpec(g.spec);
    // Index 0 is the platform name, so sid 0 projects show the platform as their shop.
    const std::string shop = m_merchantNames[size_t(g.sid)];
    // price and tip are always 0. For n = 2, 7, 12, 17, … the term lies 30–120 days ahead;
    // otherwise it is 0.
    db.run("INSERT INTO goods(tp, act, sid, shop, alias, tags, intro, spec, exp, addr, price, tip, quota, term, "
           "stock, stat, cited, create_at) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, 0, 0, ?11, ?12, ?13, ?14, "
           "?15, ?16)",
           g.tp, g.act, g.sid, shop, g.alias, g.tags, g.intro, spec.empty() ? std::string() : spec.dump(), g.exp,
           g.addr, g.quota, n % 5 == 2 ? m_now + between(30, 120) * kDay : int64_t(0), g.stock, g.stat,
           between(0, 300), created);
    const int64_t id = db.lastInsertId();
    // Commas in tags become " | " for the cover text.
    const QS title = QString::fromUtf8(g.alias),
             tags = QString::fromUtf8(g.tags).replace(QLatin1Char(','), QStringLiteral(" | "));
    if (withCover)
        picture("qelgoods", std::to_string(id) + ".jpg",
                [title, tags, n] { return pictures::poster(title, tags, n * 11, QSize(440, 440)); });
    // Carousel pictures (named like uploads: by time), and description pictures "<id>-<n>.jpg".
    Json banner = Json::array();
    // Kind 1 has no carousel. Other kinds get 2 pictures for even n and 3 for odd n.
    if (g.tp != 1) {
        for (int k = 0; k < 2 + n % 2; ++k) {
            // For n = 3 and k = 1, the name is (m_now − 3·kDay)·1000000 + 1003. The last three
            // digits keep names apart for n below 1000.
            const std::string file = std::to_string((m_now - n * kDay) * 1000000 + k * 1000 + n) + ".jpg";
            banner.push_back(Json{{"file", file}});
            const QS caption = title + QStringLiteral(" · ") + QString::number(k + 1);
            // Filed under "qelban" with owner 0 and the project's sid.
            picture(
                "qelban", file, [caption, n, k] { return pictures::photo(caption, n * 13 + k, QSize(750, 420)); }, 0,
                g.sid);
        }
    }
    // "<id>-<100+7n>.jpg": n = 3 gives "<id>-121.jpg".
    const std::string bodyPic = std::to_string(id) + "-" + std::to_string(100 + n * 7) + ".jpg";
    picture("qelban", bodyPic, [title, n] { return pictures::photo(title, n * 17, QSize(600, 400)); });
    // A Markdown description. The quota shown is at least 1, so a quota of 0 reads as 1. The
    // picture link comes from the store's public URL.
    const std::string body =
        std::string("## ") + g.alias + "\n\n" + g.intro +
        "。\n\n### 申请条件\n\n- 在平台完成实名认证\n- 按要求填写申请资料\n- 每位受益人限申请 " +
        std::to_string(std::max<int64_t>(g.quota, 1)) +
        " 次\n\n### 办理流程\n\n1. 提交申请\n2. 审核通过后安排发放\n3. 签收确认\n\n![图](" +
        m_be.store.publicUrl("qelban", bodyPic) + ")\n\n> 如有疑问请联系 **" + shop + "**。\n";
    // Banner and body need the new id, so they are written after the insert.
    db.run("UPDATE goods SET banner=?1, body=?2 WHERE id=?3", banner.dump(), body, id);
    // seed points into kGoods or kMoreGoods, which live for the whole program, so the pointer
    // stays valid.
    return ProjectRow{id, &g, std::move(spec), shop};
}

// Projects in the states and kinds the seed above leaves out: physical goods still new (without a
// cover, which shows the default picture) and offline, and knowledge taken offline. Made last, so
// that the rest of the demo stays as it was.
void Seeder::seedProjectStates(Db::Lock &db)
{
    // Continues numbering after kGoods' 21 entries, so these are n = 22, 23 and 24. They are not
    // added to m_projects and therefore get no placements or reviews.
    int n = int(std::size(kGoods));
    for (const auto &g : kMoreGoods) {
        ++n;
        // Only rows with stat 0 are stored without a cover.
        const bool withCover = g.stat != 0;
        const ProjectRow row = insertProject(db, g, n, withCover);
        // A second description picture, so that the editor's picture list has a choice.
        const std::string extra = std::to_string(row.id) + "-" + std::to_string(500 + n) + ".jpg";
        const QS caption = QString::fromUtf8(g.alias) + QStringLiteral(" · 细节");
        picture("qelban", extra, [caption, n] { return pictures::photo(caption, n * 19, QSize(600, 600)); });
    }
}

void Seeder::seedPlacements(Db::Lock &db)
{
    // Only projects with stat 1 are placed on the home page.
    std::vector<const ProjectRow *> online;
    for (const auto &p : m_projects)
        if (p.seed->stat == 1)
            online.push_back(&p);
    // Home-page slots: 6 banners (five are shown), 3 two-slot and 9 eight-slot entries.
    struct Slot {
        int64_t cid;
        int count;
        QSize size;
    };
    // cid is the slot's category id and count the number of positions filled. size is the
    // generated picture's size.
    const Slot homeSlots[] = {{10, 6, QSize(900, 300)}, {20, 3, QSize(600, 300)}, {80, 9, QSize(300, 300)}};
    for (const auto &slot : homeSlots) {
        // Fewer positions are filled when fewer projects are online.
        for (int pos = 0; pos < slot.count && pos < int(online.size()); ++pos) {
            // Steps by 5 from cid. With 17 online projects and cid 20, positions 0–2 take indexes
            // 3, 8 and 13.
            const ProjectRow *p = online[size_t((pos * 5 + slot.cid) % int64_t(online.size()))];
            // The stepping can land on the same project twice in one slot. Such repeats are
            // skipped, so a slot may end up with fewer entries.
            if (db.scalar("SELECT count(*) FROM tags WHERE tp=2 AND cid=?1 AND oid=?2", 0, slot.cid, p->id) > 0)
                continue;
            // hat 1000 − pos orders the entries. Every fourth position (pos 3, 7) is stored with
            // stat 0.
            db.run("INSERT INTO tags(tp, cid, oid, otp, hat, stat, create_at) VALUES(2, ?1, ?2, 4, ?3, ?4, ?5)",
                   slot.cid, p->id, int64_t(1000 - pos), pos % 4 == 3 ? int64_t(0) : int64_t(1), m_now - 10 * kDay);
            const int64_t id = db.lastInsertId();
            const QS title = QString::fromUtf8(p->seed->alias), sub = QString::fromUtf8(p->seed->intro);
            const QSize size = slot.size;
            const int seed = int(id) * 3;
            picture("qeltag", std::to_string(id) + ".jpg", [title, sub, size, seed] {
                // Only pictures wider than 300 px carry the intro as subtitle.
                return pictures::poster(title, size.width() > 300 ? sub : QS(), seed, size);
            });
        }
    }
    // Category listings; some are the category's advertisement (kind 2, with a 3:1 picture).
    std::map<int64_t, int64_t> rank;
    for (const auto &p : m_projects) {
        for (const char *leaf : {p.seed->leaf1, p.seed->leaf2}) {
            // count is checked before operator[], which would otherwise insert a 0 id for an
            // unknown leaf. An empty leaf name means the project has no second leaf.
            if (!*leaf || !m_leafIds.count(leaf))
                continue;
            const int64_t cid = m_leafIds[leaf];
            // pick(3) is drawn only for online projects, since && stops early.
            const bool ad = p.seed->stat == 1 && pick(3) == 0;
            // The listing's stat follows the project's online state.
            db.run("INSERT INTO tags(tp, cid, oid, otp, hat, stat, create_at) VALUES(?1, ?2, ?3, 4, ?4, ?5, ?6)",
                   ad ? int64_t(2) : int64_t(0), cid, p.id, 1000 - rank[cid]++,
                   p.seed->stat == 1 ? int64_t(1) : int64_t(0), m_now - 20 * kDay);
            // Every entry of a category's list shows a 3:1 picture, the advertisement or not.
            const int64_t id = db.lastInsertId();
            const QS title = QString::fromUtf8(p.seed->alias), sub = QString::fromUtf8(leaf);
            const int seed = int(id) * 5;
            picture("qeltag", std::to_string(id) + ".jpg",
                    [title, sub, seed] { return pictures::poster(title, sub, seed, QSize(900, 300)); });
        }
    }
}

// The advertisement slots of the first-level categories: three online projects each (the last one
// offline), in their stored order. Drawn without the random generator, so the rest of the demo stays
// as it is.
void Seeder::seedRootAds(Db::Lock &db)
{
    std::vector<const ProjectRow *> online;
    for (const auto &p : m_projects)
        if (p.seed->stat == 1)
            online.push_back(&p);
    if (online.empty())
        return;
    std::vector<int64_t> roots;
    // Roots are the categories with parent_id 0, in id order.
    auto st = db.prepare("SELECT id FROM catas WHERE parent_id=0 ORDER BY id");
    while (st.step())
        roots.push_back(st.i64(0));
    size_t next = 0;
    for (int64_t root : roots) {
        for (int k = 0; k < 3; ++k) {
            // next carries on across roots, so with 4 roots the 12 entries go round the online
            // list in order.
            const ProjectRow *p = online[next++ % online.size()];
            // hat 1000 − k orders the three entries. The third (k = 2) is stored with stat 0.
            db.run("INSERT INTO tags(tp, cid, oid, otp, hat, stat, create_at) VALUES(2, ?1, ?2, 4, ?3, ?4, ?5)", root,
                   p->id, int64_t(1000 - k), k == 2 ? int64_t(0) : int64_t(1), m_now - 5 * kDay);
            const int64_t id = db.lastInsertId();
            const QS title = QString::fromUtf8(p->seed->alias), sub = QString::fromUtf8(p->seed->intro);
            const int seed = int(id) * 7;
            picture("qeltag", std::to_string(id) + ".jpg",
                    [title, sub, seed] { return pictures::poster(title, sub, seed, QSize(900, 300)); });
        }
    }
}

void Seeder::seedReviews(Db::Lock &db)
{
    for (const auto &p : m_projects) {
        if (p.seed->stat != 1)
            continue;
        // Kind 1 projects get 1–2 reviews; others get 2–5.
        const int count = p.seed->tp == 1 ? 1 + pick(2) : 2 + pick(4);
        for (int k = 0; k < count; ++k) {
            // A random user as author. This needs m_users to be non-empty.
            const Person &u = m_users[size_t(pick(int(m_users.size())))];
            // tp 4 when pick(3) is 0, otherwise 0. hat is 3–5 and the time falls within the last
            // 40 days, drawn in hours. Like the card body, the banner is written after the insert.
            db.run("INSERT INTO stars(otp, oid, tp, hat, body, banner, aid, author, stat, create_at) "
                   "VALUES(4, ?1, ?2, ?3, ?4, '[]', ?5, ?6, 1, ?7)",
                   p.id, pick(3) == 0 ? int64_t(4) : int64_t(0), between(3, 5), kReviews[pick(10)], u.id, u.nick,
                   m_now - between(0, 40 * 24) * kHour);
            const int64_t id = db.lastInsertId();
            Json banner = Json::array();
            // pick(3) pictures per review, named "st-<review id>-<1-based index>.jpg".
            const int pictureCount = pick(3);
            for (int n = 0; n < pictureCount; ++n) {
                const std::string file = "st-" + std::to_string(id) + "-" + std::to_string(n + 1) + ".jpg";
                banner.push_back(Json{{"file", file}});
                const QS caption = QStringLiteral("用户实拍");
                const int seed = int(id) * 3 + n;
                picture(
                    "qelstar", file, [caption, seed] { return pictures::photo(caption, seed); }, u.id);
            }
            db.run("UPDATE stars SET banner=?1 WHERE id=?2", banner.dump(), id);
        }
        // Recounts the project's stars from the stored rows, not from count.
        db.run("UPDATE goods SET star=(SELECT count(*) FROM stars WHERE otp=4 AND oid=?1) WHERE id=?1", p.id);
    }
}

} // namespace devserver::demo
