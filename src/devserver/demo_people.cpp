// The demo's people: the platform and the merchants, their staff with varied rights, and the users
// of the consumer app in every certification state.
#include "crypto.h"
#include "demo_seeder.h"
#include "pictures.h"
#include "schema.h"

#include <QDateTime>

#include <algorithm>
#include <cstdio>

namespace devserver::demo {
namespace {

// One shop row. Its position in the seeding order, counted from 1, becomes the shop id that
// kStaff's sid, the cards' merchant authors and the projects' merchant names refer to.
struct MerchantSeed {
    const char *alias;
    const char *fullName;
    const char *owner;
    const char *addr;
    const char *phone;
    int64_t stat; // 2: member
};

const MerchantSeed kMerchants[] = {
    {"仁心大药房", "上海仁心大药房连锁有限公司", "王建华", "上海市浦东新区张杨路1888号", "021-58881888", 2},
    {"康宁社区卫生服务中心", "杭州市西湖区康宁社区卫生服务中心", "李敏", "杭州市西湖区文三路478号", "0571-88812345", 1},
    {"安和养老服务中心", "成都安和养老服务有限公司", "陈秀英", "成都市武侯区人民南路四段12号", "028-85551234", 2},
    {"晨光公益基金会", "北京晨光公益基金会", "赵明", "北京市朝阳区建国路88号", "010-65886688", 1},
    {"绿野有机农场", "广州绿野生态农业有限公司", "刘涛", "广州市天河区体育西路101号", "020-38881010", 1},
    {"福寿康复器械", "武汉福寿康复器械有限公司", "周海燕", "武汉市江汉区解放大道688号", "027-85776688", 2},
};

// Further merchants, so that the merchant list fills more than one page. Their details are fixed
// (no random draws), so the data seeded after them stays as it was.
const MerchantSeed kMoreMerchants[] = {
    {"同济口腔门诊部", "上海同济口腔门诊部有限公司", "孙立", "上海市杨浦区四平路1239号", "021-65981239", 1},
    {"百草堂中医馆", "南京百草堂中医门诊有限公司", "吴德明", "南京市鼓楼区中山路321号", "025-83326688", 2},
    {"明眸眼科中心", "苏州明眸眼科医院有限公司", "郑婷", "苏州市姑苏区人民路2055号", "0512-65201234", 1},
    {"乐龄日间照料站", "天津乐龄养老服务有限公司", "王秀兰", "天津市和平区南京路189号", "022-27116688", 2},
    {"童心儿童康复中心", "重庆童心儿童康复服务中心", "黄嘉怡", "重庆市渝中区解放碑民族路166号", "023-63851166", 1},
    {"和睦家庭医生工作室", "青岛和睦家庭医生服务有限公司", "徐凯", "青岛市市南区香港中路76号", "0532-85907676", 1},
    {"康泰医疗器械商行", "厦门康泰医疗器械有限公司", "林志强", "厦门市思明区湖滨南路388号", "0592-22083888", 2},
    {"春晖助残服务社", "西安春晖助残社会工作服务社", "马丽", "西安市雁塔区小寨东路126号", "029-85266126", 1},
    {"仁爱护理院", "长沙仁爱护理院有限公司", "罗建国", "长沙市岳麓区麓山南路932号", "0731-88879320", 2},
    {"安心听力验配中心", "郑州安心听力科技有限公司", "高雪", "郑州市金水区花园路59号", "0371-65958859", 1},
    {"健步骨科康复馆", "济南健步康复医学有限公司", "韩磊", "济南市历下区泉城路180号", "0531-86092180", 1},
    {"清源健康管理公司", "合肥清源健康管理有限公司", "邵文静", "合肥市蜀山区长江西路669号", "0551-65316669", 2},
    {"悦心心理咨询室", "昆明悦心心理咨询有限公司", "杨帆", "昆明市五华区东风西路99号", "0871-63189999", 1},
    {"青松社区服务中心", "沈阳青松社区服务中心", "于海", "沈阳市和平区南京北街206号", "024-23256206", 1},
    {"惠民中西医诊所", "福州惠民中西医结合诊所", "陈晓东", "福州市鼓楼区五四路158号", "0591-87531580", 2},
    {"暖阳养护之家", "南昌暖阳养老护理有限公司", "曾美华", "南昌市东湖区八一大道357号", "0791-86283570", 1},
    {"益生营养膳食坊", "宁波益生营养科技有限公司", "袁志", "宁波市海曙区中山西路138号", "0574-87361380", 1},
    {"启明视障服务中心", "哈尔滨启明视障康复服务中心", "曹敏", "哈尔滨市南岗区西大直街92号", "0451-86412092", 2},
};

// sid 0 is the platform; any other value is a shop id. acl holds 16 colon-separated flags in the
// order listed below.
struct StaffSeed {
    const char *role; // written to demo-accounts.txt when not empty
    const char *acct;
    const char *nick;
    int gender;
    int64_t sid;
    const char *acl;
};

// Rights strings by position: admin dash requ requAct requExp requRec requView hall shop goods
// goodsBase goodsSpec goodsPub goodsAd actor user.
const StaffSeed kStaff[] = {
    {"super_admin", "admin@qel.demo", "平台管理员", 1, 0, "1:1:1:1:1:1:1:1:1:1:1:1:1:1:1:1"},
    {"platform_staff", "ops@qel.demo", "运营专员小林", 2, 0, "0:1:1:0:0:0:0:1:0:0:1:0:1:0:0:1"},
    {"merchant_staff", "13912345678", "仁心药房店长", 1, 1, "0:0:1:0:0:0:0:0:1:1:0:0:0:0:1:0"},
    {"", "13800138001", "审核员小周", 1, 0, "0:0:0:1:0:0:1:0:0:0:0:0:0:0:0:0"},
    {"", "13800138002", "药房客服小美", 2, 1, "0:0:0:0:0:0:1:0:0:0:0:0:0:0:0:0"},
    {"", "13800138003", "康宁管理员", 2, 2, "1:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0"},
    {"", "13800138004", "安和护理主管", 1, 3, "0:0:1:0:0:0:0:0:0:1:0:0:0:0:0:0"},
    {"", "13800138005", "晨光项目官员", 2, 4, "0:0:1:0:0:0:0:0:1:1:0:0:0:0:1:0"},
    {"", "13800138006", "绿野农场主", 1, 5, "1:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0"},
    {"", "13800138007", "福寿客服经理", 1, 6, "0:0:0:1:1:1:1:0:0:0:1:1:1:1:0:0"},
};

// Twenty surnames, indexed by pick(20) in seedUsers.
const char *const kSurnames[] = {"王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周",
                                 "徐", "孙", "马", "朱", "胡", "郭", "何", "林", "高", "罗"};
// Thirty given names, indexed by pick(30).
const char *const kGiven[] = {"伟", "芳", "娜",   "秀英", "敏", "静",   "丽",   "强",   "磊",   "军",
                              "洋", "勇", "艳",   "杰",   "娟", "涛",   "明",   "超",   "秀兰", "霞",
                              "平", "刚", "桂英", "建华", "文", "玉兰", "海燕", "志强", "晓东", "雅琴"};
// printf formats taking one string. Three of the eight are a bare "%s", so plain names come up
// most often.
const char *const kNickStyles[] = {"%s", "%s", "%s", "爱跑步的%s", "%s阿姨", "快乐%s", "%s老师", "小%s"};

// The region field of each entry begins the ID numbers generated in seedUsers. The city and road
// fields make up the address.
const Place kPlaces[] = {
    {"上海市 浦东新区", "世纪大道100号", "310115"}, {"北京市 朝阳区", "朝阳北路35号", "110105"},
    {"杭州市 西湖区", "文一西路12号", "330106"},    {"成都市 武侯区", "科华北路66号", "510107"},
    {"广州市 天河区", "天河路208号", "440106"},     {"武汉市 江汉区", "建设大道568号", "420103"},
};

} // namespace

// Index 0 of m_merchantNames is the platform name, so m_merchantNames[sid] yields a name for every
// sid, with 0 meaning the platform. The platform emblem is "0.jpg".
void Seeder::seedMerchants(Db::Lock &db)
{
    m_merchantNames.push_back(kPlatformName);
    picture("qelshop", "0.jpg", [] { return pictures::emblem(QStringLiteral("Qel"), 3, 240); });
    int i = 0;
    for (const auto &m : kMerchants) {
        Json info;
        info["name"] = m.fullName;
        info["owner"] = m.owner;
        info["addr"] = m.addr;
        // "91", then 15 digits, then "X". A draw of 123 gives "91310000000000123X".
        info["idno"] = "91" + std::to_string(310000000000000 + between(1, 999999999)) + "X";
        info["idpic"] = "";
        info["phone"] = m.phone;
        // Ids are given explicitly from ++i, so shops 1–6 match their positions in kMerchants.
        db.run("INSERT INTO shops(id, alias, info, stat, create_at) VALUES(?1, ?2, ?3, ?4, ?5)", int64_t(++i), m.alias,
               info.dump(), m.stat, m_now - between(100, 200) * kDay);
        m_merchantNames.push_back(m.alias);
        const QS name = QString::fromUtf8(m.alias);
        // The emblem seed i·5 gives each shop a distinct emblem.
        picture("qelshop", std::to_string(i) + ".jpg", [name, i] { return pictures::emblem(name, i * 5, 240); });
    }
    // i carries on from 6, so these shops get ids 7 and up.
    for (const auto &m : kMoreMerchants) {
        ++i;
        // Derived from the id alone. For id 7: 320000000000000 + 55433, giving
        // "91320000000055433Y".
        const std::string idno = "91" + std::to_string(320000000000000 + int64_t(i) * 7919) + "Y";
        const Json info{{"name", m.fullName}, {"owner", m.owner}, {"addr", m.addr},
                        {"idno", idno},       {"idpic", ""},      {"phone", m.phone}};
        db.run("INSERT INTO shops(id, alias, info, stat, create_at) VALUES(?1, ?2, ?3, ?4, ?5)", int64_t(i), m.alias,
               info.dump(), m.stat, m_now - (60 + int64_t(i) * 3) * kDay);
        m_merchantNames.push_back(m.alias);
        const QS name = QString::fromUtf8(m.alias);
        picture("qelshop", std::to_string(i) + ".jpg", [name, i] { return pictures::emblem(name, i * 5, 240); });
    }
}

// Staff who are also users of the consumer app: some just added, without rights yet, others with
// a right or a few.
void Seeder::seedMoreStaff(Db::Lock &db)
{
    // user is a position in m_users. An empty acl stands for staff added without any rights.
    struct Extra {
        size_t user;
        int64_t sid;
        const char *acl;
    };
    const Extra extras[] = {
        {2, 0, ""},
        {5, 0, "0:0:0:0:0:1:1:0:0:0:0:0:0:0:0:0"},
        {8, 1, ""},
        {11, 1, "0:0:0:0:1:0:1:0:0:0:0:0:0:0:0:0"},
        {14, 1, "0:0:0:0:0:0:0:0:0:0:1:1:1:1:0:0"},
        {17, 0, "0:1:0:0:0:0:0:0:0:0:0:0:0:0:0:1"},
    };
    // Positions beyond the seeded users are skipped. This needs seedUsers to have run first.
    for (const Extra &e : extras) {
        if (e.user >= m_users.size())
            continue;
        // Dated user + 3 days before now, so position 5 becomes staff 8 days ago.
        db.run("INSERT INTO actors(sid, uid, tp, acl, create_at) VALUES(?1, ?2, 0, ?3, ?4)", e.sid, m_users[e.user].id,
               e.acl, m_now - int64_t(e.user + 3) * kDay);
    }
}

// n numbers the staff qel_ids from Q10000001, separate from the users' Q20000001 range.
void Seeder::seedStaff(Db::Lock &db)
{
    int n = 0;
    for (const auto &s : kStaff) {
        std::string hash;
        // Only rows with a role get a password, and only their credentials are listed. The others
        // are stored with an empty hash.
        if (*s.role) {
            const std::string pw = password(s.role);
            // What is stored is hashPassword applied to the MD5 hex digest of the password, not to
            // the plain password.
            hash = crypto::hashPassword(crypto::md5Hex(pw));
            // One tab-separated line per role: role, account and plain password.
            m_accountLines.push_back(std::string(s.role) + "\t" + s.acct + "\t" + pw);
            if (std::string(s.role) == "super_admin")
                saveSuperAdmin(m_dir, s.acct);
        }
        // Each staff user is created 150–220 days back, was last seen within 48 hours, and is
        // stored with cert 2 and stat 1. passwd_at equals create_at (both ?7).
        const int64_t created = m_now - between(150, 220) * kDay;
        db.run("INSERT INTO users(qel_id, acct, nick, gender, info, cert, stat, last, passwd, passwd_at, create_at) "
               "VALUES(?1, ?2, ?3, ?4, '', 2, 1, ?5, ?6, ?7, ?7)",
               "Q" + std::to_string(10000001 + n++), s.acct, s.nick, int64_t(s.gender), m_now - between(1, 48) * kHour,
               hash, created);
        const int64_t uid = db.lastInsertId();
        // Records the account in m_accounts.
        m_accounts.insert(s.acct);
        // The actor row starts one day after the user.
        db.run("INSERT INTO actors(sid, uid, tp, acl, create_at) VALUES(?1, ?2, 0, ?3, ?4)", s.sid, uid, s.acl,
               created + kDay);
        m_staffBySid[s.sid].emplace_back(uid, s.nick);
        const QS nick = QString::fromUtf8(s.nick);
        // Named by user id, with the avatar seeded from uid·3.
        picture("qeluser", std::to_string(uid) + ".jpg",
                [nick, uid] { return pictures::avatar(nick, int(uid) * 3, 200); });
    }
    // The pharmacy manager also works for the foundation, so that the merchant choice offers two.
    db.run("INSERT INTO actors(sid, uid, tp, acl, create_at) VALUES(4, ?1, 0, ?2, ?3)", m_staffBySid[1].front().first,
           "0:0:0:0:0:0:1:0:0:0:0:0:0:0:0:0", m_now - 90 * kDay);
}

void Seeder::seedUsers(Db::Lock &db)
{
    // The first two platform staff, which seedStaff must already have added.
    const int64_t staffInviters[] = {m_staffBySid[0][0].first, m_staffBySid[0][1].first};
    // Position i is also the user's index in m_users, which seedMoreStaff and seedCards rely on.
    for (int i = 0; i < 44; ++i) {
        Person p;
        const std::string surname = kSurnames[pick(20)];
        const std::string given = kGiven[pick(30)];
        p.name = surname + given;
        char nick[64];
        // When pick(3) is 0 the style wraps only the given name; otherwise it wraps the full name.
        // For example, "%s老师" with the full name gives the name followed by 老师.
        std::snprintf(nick, sizeof nick, kNickStyles[pick(8)], (pick(3) == 0 ? given : p.name).c_str());
        p.nick = nick;
        p.gender = 1 + pick(2);
        p.acct = i % 9 == 4 ? "user" + std::to_string(100 + i) + "@qel.demo" : phone();
        p.place = &kPlaces[pick(6)];
        // Ages from 5 to 85.
        p.birth = m_now - between(5 * 365, 85 * 365) * kDay - between(0, kDay);
        const QDate birthDate = QDateTime::fromSecsSinceEpoch(p.birth).date();
        // Region, then birth date as yyyyMMdd, then three digits, then a final character. That
        // character is "X" when pick(11) is 10 and a digit otherwise.
        p.idno = std::string(p.place->region) + birthDate.toString(QStringLiteral("yyyyMMdd")).toStdString() +
                 std::to_string(between(100, 999)) + (pick(11) == 10 ? "X" : std::to_string(pick(10)));
        p.addr = std::string(p.place->city) + " " + p.place->road;
        // Every certification state and account state occurs; every fifth user waits for a check.
        const int64_t cert = i < 7 ? i : (i % 5 == 0 ? 1 + 2 * (pick(6) % 3) : (pick(3) == 0 ? 2 : 0));
        // State −1 at positions 3, 14, 25 and 36, and 0 at 6, 19 and 32. All others are 1.
        const int64_t state = i % 11 == 3 ? -1 : (i % 13 == 6 ? 0 : 1);
        // Positions 1, 5, 9, … are invited by one of the two platform staff. Only invited users
        // get a ship value from 1 to 3.
        const int64_t inviter = i % 4 == 1 ? staffInviters[pick(2)] : 0;
        // Joined over the last year (the indicators' trend), a few in the last days (the weekly change).
        const int64_t created = m_now - between(0, i % 8 == 0 ? 5 : 360) * kDay - between(0, kDay / 2);
        // Certified users carry name, birth, ID type and number. Uncertified users carry only
        // birth. Both carry the address and, later, lictp 0.
        Json info = Json::object();
        std::string ida, idb;
        if (cert > 0) {
            info["name"] = p.name;
            info["birth"] = p.birth;
            info["idtp"] = 0;
            info["idno"] = p.idno;
        } else {
            info["birth"] = p.birth;
        }
        info["addr"] = p.addr;
        db.run("INSERT INTO users(qel_id, acct, nick, gender, info, cert, coin, inviter, ship, last, stat, create_at) "
               "VALUES(?1, ?2, ?3, ?4, '', ?5, ?6, ?7, ?8, ?9, ?10, ?11)",
               "Q" + std::to_string(20000001 + i), p.acct, p.nick, int64_t(p.gender), cert, between(0, 500), inviter,
               inviter ? int64_t(1 + pick(3)) : int64_t(0), std::min(m_now, created + between(0, 60) * kDay), state,
               created);
        p.id = db.lastInsertId();
        // Certified users get two ID pictures under "qelcard". ida is generated with true and idb
        // with false, and both are owned by the user.
        if (cert > 0) {
            ida = privateName("id") + "a.jpg";
            idb = privateName("id") + "b.jpg";
            info["ida"] = ida;
            info["idb"] = idb;
            const QS name = q(p.name), number = q(p.idno);
            const int seed = int(p.id);
            const bool male = p.gender == 1;
            picture(
                "qelcard", ida,
                [name, number, male, seed] { return pictures::document(name, number, male, true, seed); }, p.id);
            picture(
                "qelcard", idb,
                [name, number, male, seed] { return pictures::document(name, number, male, false, seed); }, p.id);
        }
        info["lictp"] = 0;
        db.run("UPDATE users SET info=?1 WHERE id=?2", info.dump(), p.id);
        const QS shown = q(p.nick);
        const int seed = int(p.id) * 3;
        picture("qeluser", std::to_string(p.id) + ".jpg", [shown, seed] { return pictures::avatar(shown, seed, 200); });
        // p is moved, so it must not be used after this line.
        m_users.push_back(std::move(p));
    }
}

} // namespace devserver::demo
