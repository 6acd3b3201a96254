// The demo's health cards: users' own records, and the platform's symptom library and checkup
// templates.
#include "demo_seeder.h"
#include "pictures.h"

#include <tuple>

namespace devserver::demo {

// Users' own health cards, answered.
void Seeder::seedCards(Db::Lock &db)
{
    static const char *const titles[] = {"年度体检报告", "血压自测记录", "社区随访单",
                                         "门诊病历摘要", "血糖仪数据",   "康复评估表"};
    // Reads m_users, which seedUsers fills, so it runs after seedUsers. With no users there are no
    // cards.
    for (size_t i = 0; i < m_users.size(); ++i) {
        const Person &u = m_users[i];
        // Users at positions 2, 5, 8, … get no cards, so the demo also shows users whose card list
        // is empty.
        if (i % 3 == 2)
            continue;
        // Each remaining user gets one base card plus pick(4) more.
        const int cards = 1 + pick(4);
        for (int c = 0; c < cards; ++c) {
            const int64_t kind = pick(6); // 5 is a kind the console names "健康卡"
            // Dated between 1 and about 91 days back: whole days from between(1, 90), then up to
            // one more day in seconds. With draws of 10 and 3600, the card is m_now − 10·kDay −
            // 3600.
            const int64_t created = m_now - between(1, 90) * kDay - between(0, kDay);
            // Kinds 0 and 5 match none of the branches below and keep the owner's nick as author.
            // Kind 4 uses m_merchantNames[1 + pick(6)], which skips index 0 (the platform name set
            // by seedMerchants) and takes one of the first six merchants. seedMerchants must
            // therefore run first.
            std::string author = u.nick;
            if (kind == 1)
                author = "社区医生 李明";
            else if (kind == 2)
                author = "主治医师 陈静";
            else if (kind == 3)
                author = "智能血压计";
            else if (kind == 4)
                author = m_merchantNames[size_t(1 + pick(6))];
            db.run("INSERT INTO cards(owner, tp, title, btp, body, share, aid, author, create_at) "
                   "VALUES(?1, 0, ?2, ?3, '', ?4, ?1, ?5, ?6)",
                   u.id, titles[pick(6)], kind, int64_t(pick(3)), author, created);
            // The new id is both the photo seed and the key of the UPDATE that stores the body.
            const int64_t cardId = db.lastInsertId();
            // An array of answered questions. Each tp uses the same kinds that question() takes in
            // seedLibrary: 0 choice with opts, 1 number with unit and range, 2 text, 3 pictures.
            // The answer sits in "data".
            Json body = Json::array();
            // The value is drawn from 100 to 170 while the range is 90–140, so some cards show an
            // out-of-range reading.
            body.push_back(Json{{"id", "1"},
                                {"tp", 1},
                                {"title", "收缩压"},
                                {"data", between(100, 170)},
                                {"unit", "mmHg"},
                                {"range", "90-140"},
                                {"opts", Json::array()}});
            // Tenths: a draw of 72 gives 7.2 mmol/L, which is above the 3.9–6.1 range. Draws span
            // 4.0 to 9.5.
            body.push_back(Json{{"id", "2"},
                                {"tp", 1},
                                {"title", "空腹血糖"},
                                {"data", double(between(40, 95)) / 10.0},
                                {"unit", "mmol/L"},
                                {"range", "3.9-6.1"},
                                {"opts", Json::array()}});
            // The answer is stored as the option's label, not its id. It is "否" whenever pick(3)
            // is non-zero.
            body.push_back(Json{{"id", "3"},
                                {"tp", 0},
                                {"title", "是否吸烟"},
                                {"data", pick(3) ? "否" : "是"},
                                {"opts", Json::array({option("0", "是"), option("1", "否")})}});
            body.push_back(Json{{"id", "4"},
                                {"tp", 2},
                                {"title", "医生建议"},
                                {"data", "低盐低脂饮食, 每周运动三次, 三个月后复查。"},
                                {"opts", Json::array()}});
            // No "data" key, so this question shows as unanswered.
            body.push_back(Json{{"id", "5"}, {"tp", 2}, {"title", "备注"}, {"opts", Json::array()}}); // unanswered
            if (c == 0 && i % 4 == 0) {
                // The file name is privateName("hc") with ".jpg" appended. It is stored in the
                // card's picture answer below.
                const std::string file = privateName("hc") + ".jpg";
                const QS caption = QStringLiteral("检查报告");
                // Seeding from the card id makes every card's photo different.
                const int seed = int(cardId);
                // The generator lambda captures caption and seed by value. The picture is filed
                // under "qelcard" with the card owner's id.
                picture(
                    "qelcard", file, [caption, seed] { return pictures::photo(caption, seed); }, u.id);
                body.push_back(Json{{"id", "6"},
                                    {"tp", 3},
                                    {"title", "检查报告照片"},
                                    {"data", Json::array({Json{{"file", file}}})},
                                    {"opts", Json::array()}});
            }
            // Replaces the empty body from the insert with the full answer list as JSON text.
            db.run("UPDATE cards SET body=?1 WHERE id=?2", body.dump(), cardId);
        }
    }
}

// The platform's symptom library (one card per body part) and checkup templates.
void Seeder::seedLibrary(Db::Lock &db)
{
    // code is stored as the card's btp, name as its title, and symptom becomes the title of the
    // card's first topic.
    struct Part {
        int64_t code;
        const char *name;
        const char *symptom;
    };
    // Parts of both sides, of the whole body, the head's two profiles and the trunk's four turns.
    const Part parts[] = {{101, "左臂", "手臂麻木"},   {102, "右臂", "手臂疼痛"},       {103, "左腿", "腿部浮肿"},
                          {104, "右腿", "膝关节疼痛"}, {207, "左耳", "耳鸣"},           {208, "右耳", "听力下降"},
                          {224, "鼻子", "鼻塞流涕"},   {225, "左眼", "视物模糊"},       {226, "右眼", "眼睛干涩"},
                          {227, "左前额", "头痛"},     {215, "左颈动脉三角", "颈部包块"}, {308, "上腹区", "胃痛"},
                          {318, "脐周", "腹泻"},       {303, "锁骨中线左侧", "胸闷"},   {321, "腰椎", "腰痛"},
                          {333, "左肩胛区", "背部酸痛"}, {355, "左腋中", "腋下肿块"},   {354, "右髋部", "髋部疼痛"}};
    // The first actor recorded for sid 0 by seedStaff is the first kStaff row, the super admin.
    // seedStaff must run before this.
    const int64_t admin = m_staffBySid[0][0].first;
    const std::string adminNick = m_staffBySid[0][0].second;
    // Library cards have owner 0 and tp 1, share 0, and are authored by the admin 100 days before
    // m_now. This lambda is reused for the two sex-specific cards.
    const auto store = [&](int64_t code, const char *name, const Json &topics) {
        db.run("INSERT INTO cards(owner, tp, title, btp, body, share, aid, author, create_at) "
               "VALUES(0, 1, ?1, ?2, ?3, 0, ?4, ?5, ?6)",
               name, code, topics.dump(), admin, adminNick, m_now - 100 * kDay);
    };
    // Every part gets the same two topics. The first is titled with the part's symptom and holds a
    // choice, a choice, a number with unit and range, and a text question. The second topic
    // carries a condition object, {"age": "18-"}.
    for (const auto &part : parts) {
        const Json topics = Json::array(
            {topic(
                 1, 0, part.symptom,
                 Json::array({question(1, 0, "持续多久了",
                                       Json::array({option("0", "一天以内"), option("1", "一周以内"),
                                                    option("2", "超过一周", "2")})),
                              question(2, 0, "疼痛或不适程度",
                                       Json::array({option("0", "轻微"), option("1", "中等"), option("2", "严重")})),
                              question(3, 1, "体温", Json::array(), "℃", "36-37.3"), question(4, 2, "其他伴随症状")})),
             topic(2, 1, "长期不适", Json::array({question(1, 2, "是否就医及诊断"), question(2, 3, "检查单照片")}),
                   Json{{"age", "18-"}})});
        // Parts differ only in code, name and symptom, so this writes 18 cards with the same
        // layout.
        store(part.code, part.name, topics);
    }
    // The genitals of each figure, with a branch for one sex and the first visit.
    store(105, "男性生殖",
          Json::array({topic(1, 0, "排尿不适",
                             Json::array({question(1, 0, "是否尿频尿急",
                                                   Json::array({option("0", "是", "2"), option("1", "否")})),
                                          question(2, 0, "夜尿次数",
                                                   Json::array({option("0", "0-1次"), option("1", "2-3次"),
                                                                option("2", "3次以上")})),
                                          question(3, 2, "其他症状")})),
                       topic(2, 1, "前列腺检查",
                             Json::array({question(1, 1, "前列腺特异抗原", Json::array(), "ng/mL", "0-4"),
                                          question(2, 3, "B超报告")}),
                             Json{{"gender", true}, {"age", "40-"}})}));
    // Unlike the male card, its second topic's condition uses gender false and "first" true
    // instead of an age.
    store(106, "女性生殖",
          Json::array({topic(1, 0, "月经情况",
                             Json::array({question(1, 0, "月经是否规律",
                                                   Json::array({option("0", "规律"), option("1", "不规律", "2")})),
                                          question(2, 1, "周期", Json::array(), "天", "21-35"),
                                          question(3, 2, "末次月经时间")})),
                       topic(2, 1, "妇科检查",
                             Json::array({question(1, 2, "既往妇科病史"), question(2, 3, "检查报告")}),
                             Json{{"gender", false}, {"first", true}})}));
    // Each tuple becomes one number question, in order.
    struct Template {
        const char *name;
        std::vector<std::tuple<const char *, const char *, const char *>> items; // title, unit, range
    };
    const Template templates[] = {
        {"血常规",
         {{"白细胞计数", "10^9/L", "3.5-9.5"},
          {"红细胞计数", "10^12/L", "4.3-5.8"},
          {"血红蛋白", "g/L", "130-175"},
          {"血小板计数", "10^9/L", "125-350"}}},
        {"肝功能", {{"谷丙转氨酶", "U/L", "9-50"}, {"谷草转氨酶", "U/L", "15-40"}, {"总胆红素", "μmol/L", "0-21"}}},
        {"血脂四项",
         {{"总胆固醇", "mmol/L", "0-5.2"},
          {"甘油三酯", "mmol/L", "0-1.7"},
          {"高密度脂蛋白", "mmol/L", "1.0-1.5"},
          {"低密度脂蛋白", "mmol/L", "0-3.4"}}},
        {"血糖监测", {{"空腹血糖", "mmol/L", "3.9-6.1"}, {"餐后两小时血糖", "mmol/L", "3.9-7.8"}}},
    };
    // Question ids follow item order, and a text question for the doctor's opinion always comes
    // last. The four-item blood test gets ids 1–4, then 5 for the opinion.
    for (const auto &t : templates) {
        // Filled with the template's questions in order.
        Json awes = Json::array();
        int id = 0;
        for (const auto &[title, unit, range] : t.items)
            awes.push_back(question(++id, 1, title, Json::array(), unit, range));
        awes.push_back(question(++id, 2, "医生意见"));
        // Templates are stored with owner 0, tp 2 and btp 0, dated and authored like the library
        // cards.
        db.run("INSERT INTO cards(owner, tp, title, btp, body, share, aid, author, create_at) "
               "VALUES(0, 2, ?1, 0, ?2, 0, ?3, ?4, ?5)",
               t.name, awes.dump(), admin, adminNick, m_now - 100 * kDay);
    }
    // A template of every question kind.
    const Json ecg = Json::array({question(1, 0, "心电图结论", Json::array({option("0", "正常"), option("1", "异常")})),
                                  question(2, 1, "心率", Json::array(), "次/分", "60-100"),
                                  question(3, 2, "异常描述"), question(4, 3, "心电图报告")});
    // This is the only template that holds one question of each kind: 0, 1, 2 and 3.
    db.run("INSERT INTO cards(owner, tp, title, btp, body, share, aid, author, create_at) "
           "VALUES(0, 2, ?1, 0, ?2, 0, ?3, ?4, ?5)",
           "心电图", ecg.dump(), admin, adminNick, m_now - 100 * kDay);
}

} // namespace devserver::demo
