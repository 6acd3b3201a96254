#include "demo_seed.h"

#include "archive.h"
#include "backend.h"
#include "crypto.h"
#include "data_dir.h"
#include "log.h"
#include "pictures.h"
#include "requ_flow.h"
#include "schema.h"

#include <nlohmann/json.hpp>

#include <QDateTime>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <set>

namespace devserver {
namespace {

using Json = nlohmann::ordered_json;
using QS = QString;

constexpr int64_t kDay = 24 * 3600;
constexpr int64_t kHour = 3600;

QS q(const std::string &s)
{
    return QString::fromStdString(s);
}

// Pictures of people's documents, signatures and health records are public by link like every
// object, so their names are not guessable.
std::string privateName(const char *kind)
{
    return std::string(kind) + "-" + crypto::toHex(crypto::randomBytes(8));
}

// ---------------------------------------------------------------- the fixed demo texts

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

struct GoodsSeed {
    int64_t sid;
    int64_t tp;  // 1 knowledge, 2 service, 3 goods
    int64_t act; // approval flow
    int64_t exp; // delivery mode
    int64_t stat;
    const char *alias;
    const char *tags;
    const char *intro;
    const char *addr;
    int64_t stock;
    int64_t quota;
    const char *leaf1;
    const char *leaf2;
    int spec; // questionnaire kind: 0 none, 1 chronic, 2 elderly, 3 child, 4 general
};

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
    const char *name;
    std::vector<std::pair<const char *, std::vector<const char *>>> children;
};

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

const char *const kSurnames[] = {"王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周",
                                 "徐", "孙", "马", "朱", "胡", "郭", "何", "林", "高", "罗"};
const char *const kGiven[] = {"伟", "芳", "娜",   "秀英", "敏", "静",   "丽",   "强",   "磊",   "军",
                              "洋", "勇", "艳",   "杰",   "娟", "涛",   "明",   "超",   "秀兰", "霞",
                              "平", "刚", "桂英", "建华", "文", "玉兰", "海燕", "志强", "晓东", "雅琴"};
const char *const kNickStyles[] = {"%s", "%s", "%s", "爱跑步的%s", "%s阿姨", "快乐%s", "%s老师", "小%s"};

struct Place {
    const char *city;
    const char *road;
    const char *region;
};
const Place kPlaces[] = {
    {"上海市 浦东新区", "世纪大道100号", "310115"}, {"北京市 朝阳区", "朝阳北路35号", "110105"},
    {"杭州市 西湖区", "文一西路12号", "330106"},    {"成都市 武侯区", "科华北路66号", "510107"},
    {"广州市 天河区", "天河路208号", "440106"},     {"武汉市 江汉区", "建设大道568号", "420103"},
};

const char *const kRejectReasons[] = {"材料不完整, 请补充近三个月病历", "不符合申请条件: 年龄不在范围内",
                                      "同一受益人本年度已申请过", "证件照片不清晰, 请重新上传"};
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

// ---------------------------------------------------------------- questionnaires

Json option(const char *op, const char *title, const char *ex = nullptr)
{
    Json o;
    o["op"] = op;
    if (ex)
        o["ex"] = ex;
    o["title"] = title;
    return o;
}

Json question(int id, int tp, const char *title, Json opts = Json::array(), const char *unit = nullptr,
              const char *range = nullptr)
{
    Json a;
    a["id"] = std::to_string(id);
    a["tp"] = tp;
    a["title"] = title;
    if (unit)
        a["unit"] = unit;
    if (range)
        a["range"] = range;
    a["opts"] = std::move(opts);
    return a;
}

Json topic(int id, int tp, const char *title, Json awes, Json filter = Json::object())
{
    Json t;
    t["id"] = std::to_string(id);
    t["tp"] = tp;
    t["title"] = title;
    t["awes"] = std::move(awes);
    t["filter"] = std::move(filter);
    return t;
}

// The questionnaire of a project by kind; empty for projects without one.
Json projectSpec(int kind)
{
    const Json yesNo = Json::array({option("0", "是", "2"), option("1", "否")});
    switch (kind) {
    case 1:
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
        return Json::array(
            {topic(1, 0, "老人情况",
                   Json::array({question(1, 0, "能否自理",
                                         Json::array({option("0", "完全自理"), option("1", "部分自理"),
                                                      option("2", "不能自理", "2")})),
                                question(2, 2, "居住情况说明"), question(3, 1, "体重", Json::array(), "kg")})),
             topic(2, 1, "照护需求", Json::array({question(1, 2, "主要照护困难"), question(2, 3, "居家环境照片")}),
                   Json{{"age", "60-"}})});
    case 3:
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
        return Json::array();
    }
}

// ---------------------------------------------------------------- the seeder

struct Person {
    int64_t id = 0;
    std::string acct;
    std::string nick;
    std::string name;
    int gender = 0;
    int64_t birth = 0;
    std::string idno;
    std::string addr;
    const Place *place = nullptr;
};

struct ProjectRow {
    int64_t id;
    const GoodsSeed *seed;
    Json spec;
    std::string shop;
    int64_t sale = 0;
};

struct PictureJob {
    std::string bucket;
    std::string name;
    std::function<QByteArray()> draw;
    // Who holds a list picture: the user it came from, and for carousel pictures the merchant.
    int64_t uid = 0;
    int64_t sid = -1;
};

class Seeder {
public:
    Seeder(Backend &backend, DataDir &dir) : m_be(backend), m_dir(dir), m_rng(20240601u)
    {
        m_now = int64_t(std::time(nullptr));
    }

    bool run(std::string *error);

private:
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_rng); }
    int64_t between(int64_t a, int64_t b) { return std::uniform_int_distribution<int64_t>(a, b)(m_rng); }
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(m_rng) < p; }
    std::string phone();
    std::string password(const std::string &role);
    void picture(std::string bucket, std::string name, std::function<QByteArray()> draw, int64_t uid = 0,
                 int64_t sid = -1)
    {
        m_pictures.push_back({std::move(bucket), std::move(name), std::move(draw), uid, sid});
    }

    void seedMerchants(Db::Lock &db);
    void seedStaff(Db::Lock &db);
    void seedMoreStaff(Db::Lock &db);
    void seedUsers(Db::Lock &db);
    void seedCategories(Db::Lock &db);
    void seedProjects(Db::Lock &db);
    void seedPlacements(Db::Lock &db);
    void seedRootAds(Db::Lock &db);
    void seedApplications(Db::Lock &db);
    void seedCards(Db::Lock &db);
    void seedLibrary(Db::Lock &db);
    void seedReviews(Db::Lock &db);
    void seedProjectStates(Db::Lock &db);
    ProjectRow insertProject(Db::Lock &db, const GoodsSeed &g, int n, bool withCover);

    Json answerFor(const Json &q, int64_t requId, int64_t applicant, int index);
    Json filledLib(const Json &spec, int64_t requId, int64_t applicant);

    Backend &m_be;
    DataDir &m_dir;
    std::mt19937 m_rng;
    int64_t m_now = 0;
    std::set<std::string> m_accounts;
    std::vector<std::string> m_accountLines;
    std::vector<PictureJob> m_pictures;
    std::vector<int64_t> m_archives;
    std::vector<std::string> m_merchantNames;                                     // by merchant id, 0 = platform
    std::map<int64_t, std::vector<std::pair<int64_t, std::string>>> m_staffBySid; // uid, nick
    std::vector<Person> m_users;
    std::map<std::string, int64_t> m_leafIds;
    std::vector<ProjectRow> m_projects;
};

std::string Seeder::phone()
{
    static const char *const prefixes[] = {"135", "136", "137", "138", "139", "150", "151", "158", "186", "188"};
    std::string p;
    do {
        p = prefixes[pick(10)];
        for (int i = 0; i < 8; ++i)
            p += char('0' + pick(10));
    } while (m_accounts.count(p));
    m_accounts.insert(p);
    return p;
}

// The environment may fix the demo passwords: QEL_DEMO_PASSWORD for every account, or
// QEL_DEMO_PASSWORD_SUPER_ADMIN, _PLATFORM_STAFF, _MERCHANT_STAFF per role.
std::string Seeder::password(const std::string &role)
{
    std::string upper;
    for (char c : role)
        upper += char(std::toupper(static_cast<unsigned char>(c)));
    if (const char *v = std::getenv(("QEL_DEMO_PASSWORD_" + upper).c_str()); v && *v)
        return v;
    if (const char *v = std::getenv("QEL_DEMO_PASSWORD"); v && *v)
        return v;
    return crypto::randomAlnum(12);
}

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
        info["idno"] = "91" + std::to_string(310000000000000 + between(1, 999999999)) + "X";
        info["idpic"] = "";
        info["phone"] = m.phone;
        db.run("INSERT INTO shops(id, alias, info, stat, create_at) VALUES(?1, ?2, ?3, ?4, ?5)", int64_t(++i), m.alias,
               info.dump(), m.stat, m_now - between(100, 200) * kDay);
        m_merchantNames.push_back(m.alias);
        const QS name = QString::fromUtf8(m.alias);
        picture("qelshop", std::to_string(i) + ".jpg", [name, i] { return pictures::emblem(name, i * 5, 240); });
    }
    for (const auto &m : kMoreMerchants) {
        ++i;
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
    for (const Extra &e : extras) {
        if (e.user >= m_users.size())
            continue;
        db.run("INSERT INTO actors(sid, uid, tp, acl, create_at) VALUES(?1, ?2, 0, ?3, ?4)", e.sid, m_users[e.user].id,
               e.acl, m_now - int64_t(e.user + 3) * kDay);
    }
}

void Seeder::seedStaff(Db::Lock &db)
{
    int n = 0;
    for (const auto &s : kStaff) {
        std::string hash;
        if (*s.role) {
            const std::string pw = password(s.role);
            hash = crypto::hashPassword(crypto::md5Hex(pw));
            m_accountLines.push_back(std::string(s.role) + "\t" + s.acct + "\t" + pw);
            if (std::string(s.role) == "super_admin")
                saveSuperAdmin(m_dir, s.acct);
        }
        const int64_t created = m_now - between(150, 220) * kDay;
        db.run("INSERT INTO users(qel_id, acct, nick, gender, info, cert, stat, last, passwd, passwd_at, create_at) "
               "VALUES(?1, ?2, ?3, ?4, '', 2, 1, ?5, ?6, ?7, ?7)",
               "Q" + std::to_string(10000001 + n++), s.acct, s.nick, int64_t(s.gender), m_now - between(1, 48) * kHour,
               hash, created);
        const int64_t uid = db.lastInsertId();
        m_accounts.insert(s.acct);
        db.run("INSERT INTO actors(sid, uid, tp, acl, create_at) VALUES(?1, ?2, 0, ?3, ?4)", s.sid, uid, s.acl,
               created + kDay);
        m_staffBySid[s.sid].emplace_back(uid, s.nick);
        const QS nick = QString::fromUtf8(s.nick);
        picture("qeluser", std::to_string(uid) + ".jpg",
                [nick, uid] { return pictures::avatar(nick, int(uid) * 3, 200); });
    }
    // The pharmacy manager also works for the foundation, so that the merchant choice offers two.
    db.run("INSERT INTO actors(sid, uid, tp, acl, create_at) VALUES(4, ?1, 0, ?2, ?3)", m_staffBySid[1].front().first,
           "0:0:0:0:0:0:1:0:0:0:0:0:0:0:0:0", m_now - 90 * kDay);
}

void Seeder::seedUsers(Db::Lock &db)
{
    const int64_t staffInviters[] = {m_staffBySid[0][0].first, m_staffBySid[0][1].first};
    for (int i = 0; i < 44; ++i) {
        Person p;
        const std::string surname = kSurnames[pick(20)];
        const std::string given = kGiven[pick(30)];
        p.name = surname + given;
        char nick[64];
        std::snprintf(nick, sizeof nick, kNickStyles[pick(8)], (pick(3) == 0 ? given : p.name).c_str());
        p.nick = nick;
        p.gender = 1 + pick(2);
        p.acct = i % 9 == 4 ? "user" + std::to_string(100 + i) + "@qel.demo" : phone();
        p.place = &kPlaces[pick(6)];
        // Ages from 5 to 85.
        p.birth = m_now - between(5 * 365, 85 * 365) * kDay - between(0, kDay);
        const QDate birthDate = QDateTime::fromSecsSinceEpoch(p.birth).date();
        p.idno = std::string(p.place->region) + birthDate.toString(QStringLiteral("yyyyMMdd")).toStdString() +
                 std::to_string(between(100, 999)) + (pick(11) == 10 ? "X" : std::to_string(pick(10)));
        p.addr = std::string(p.place->city) + " " + p.place->road;
        // Every certification state and account state occurs; every fifth user waits for a check.
        const int64_t cert = i < 7 ? i : (i % 5 == 0 ? 1 + 2 * (pick(6) % 3) : (pick(3) == 0 ? 2 : 0));
        const int64_t state = i % 11 == 3 ? -1 : (i % 13 == 6 ? 0 : 1);
        const int64_t inviter = i % 4 == 1 ? staffInviters[pick(2)] : 0;
        // Joined over the last year (the indicators' trend), a few in the last days (the weekly change).
        const int64_t created = m_now - between(0, i % 8 == 0 ? 5 : 360) * kDay - between(0, kDay / 2);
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
        m_users.push_back(std::move(p));
    }
}

void Seeder::seedCategories(Db::Lock &db)
{
    int n = 0;
    auto add = [&](int64_t parent, const char *name, int64_t hat, int64_t stat) {
        const int64_t id = insertCata(db, parent, name, hat, stat, m_now - 180 * kDay);
        const QS text = QString::fromUtf8(name);
        const int seed = ++n * 7;
        picture("qelcata", std::to_string(id) + ".jpg", [text, seed] { return pictures::emblem(text, seed, 160); });
        return id;
    };
    for (const auto &root : cataTree()) {
        const int64_t rootId = add(0, root.name, 0, 1);
        for (const auto &[child, leaves] : root.children) {
            const int64_t childId = add(rootId, child, 0, 1);
            for (const char *leaf : leaves) {
                // Some leaves are home-page quick entries (Hat: when they were put there); a few are new or disabled.
                const int64_t hat = pick(3) == 0 ? m_now - between(1, 30) * kDay : 0;
                const int64_t stat = pick(8) == 0 ? 0 : (pick(15) == 0 ? -1 : 1);
                m_leafIds[leaf] = add(childId, leaf, hat, stat);
            }
        }
    }
}

void Seeder::seedProjects(Db::Lock &db)
{
    int n = 0;
    for (const auto &g : kGoods)
        m_projects.push_back(insertProject(db, g, ++n, true));
}

ProjectRow Seeder::insertProject(Db::Lock &db, const GoodsSeed &g, int n, bool withCover)
{
    const int64_t created = m_now - between(20, 90) * kDay + (n % 4 == 0 ? 15 * kDay : 0);
    Json spec = projectSpec(g.spec);
    const std::string shop = m_merchantNames[size_t(g.sid)];
    db.run("INSERT INTO goods(tp, act, sid, shop, alias, tags, intro, spec, exp, addr, price, tip, quota, term, "
           "stock, stat, cited, create_at) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, 0, 0, ?11, ?12, ?13, ?14, "
           "?15, ?16)",
           g.tp, g.act, g.sid, shop, g.alias, g.tags, g.intro, spec.empty() ? std::string() : spec.dump(), g.exp,
           g.addr, g.quota, n % 5 == 2 ? m_now + between(30, 120) * kDay : int64_t(0), g.stock, g.stat,
           between(0, 300), created);
    const int64_t id = db.lastInsertId();
    const QS title = QString::fromUtf8(g.alias),
             tags = QString::fromUtf8(g.tags).replace(QLatin1Char(','), QStringLiteral(" | "));
    if (withCover)
        picture("qelgoods", std::to_string(id) + ".jpg",
                [title, tags, n] { return pictures::poster(title, tags, n * 11, QSize(440, 440)); });
    // Carousel pictures (named like uploads: by time), and description pictures "<id>-<n>.jpg".
    Json banner = Json::array();
    if (g.tp != 1) {
        for (int k = 0; k < 2 + n % 2; ++k) {
            const std::string file = std::to_string((m_now - n * kDay) * 1000000 + k * 1000 + n) + ".jpg";
            banner.push_back(Json{{"file", file}});
            const QS caption = title + QStringLiteral(" · ") + QString::number(k + 1);
            picture(
                "qelban", file, [caption, n, k] { return pictures::photo(caption, n * 13 + k, QSize(750, 420)); }, 0,
                g.sid);
        }
    }
    const std::string bodyPic = std::to_string(id) + "-" + std::to_string(100 + n * 7) + ".jpg";
    picture("qelban", bodyPic, [title, n] { return pictures::photo(title, n * 17, QSize(600, 400)); });
    const std::string body =
        std::string("## ") + g.alias + "\n\n" + g.intro +
        "。\n\n### 申请条件\n\n- 在平台完成实名认证\n- 按要求填写申请资料\n- 每位受益人限申请 " +
        std::to_string(std::max<int64_t>(g.quota, 1)) +
        " 次\n\n### 办理流程\n\n1. 提交申请\n2. 审核通过后安排发放\n3. 签收确认\n\n![图](" +
        m_be.store.publicUrl("qelban", bodyPic) + ")\n\n> 如有疑问请联系 **" + shop + "**。\n";
    db.run("UPDATE goods SET banner=?1, body=?2 WHERE id=?3", banner.dump(), body, id);
    return ProjectRow{id, &g, std::move(spec), shop};
}

// Projects in the states and kinds the seed above leaves out: physical goods still new (without a
// cover, which shows the default picture) and offline, and knowledge taken offline. Made last, so
// that the rest of the demo stays as it was.
void Seeder::seedProjectStates(Db::Lock &db)
{
    int n = int(std::size(kGoods));
    for (const auto &g : kMoreGoods) {
        ++n;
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
    const Slot homeSlots[] = {{10, 6, QSize(900, 300)}, {20, 3, QSize(600, 300)}, {80, 9, QSize(300, 300)}};
    for (const auto &slot : homeSlots) {
        for (int pos = 0; pos < slot.count && pos < int(online.size()); ++pos) {
            const ProjectRow *p = online[size_t((pos * 5 + slot.cid) % int64_t(online.size()))];
            if (db.scalar("SELECT count(*) FROM tags WHERE tp=2 AND cid=?1 AND oid=?2", 0, slot.cid, p->id) > 0)
                continue;
            db.run("INSERT INTO tags(tp, cid, oid, otp, hat, stat, create_at) VALUES(2, ?1, ?2, 4, ?3, ?4, ?5)",
                   slot.cid, p->id, int64_t(1000 - pos), pos % 4 == 3 ? int64_t(0) : int64_t(1), m_now - 10 * kDay);
            const int64_t id = db.lastInsertId();
            const QS title = QString::fromUtf8(p->seed->alias), sub = QString::fromUtf8(p->seed->intro);
            const QSize size = slot.size;
            const int seed = int(id) * 3;
            picture("qeltag", std::to_string(id) + ".jpg", [title, sub, size, seed] {
                return pictures::poster(title, size.width() > 300 ? sub : QS(), seed, size);
            });
        }
    }
    // Category listings; some are the category's advertisement (kind 2, with a 3:1 picture).
    std::map<int64_t, int64_t> rank;
    for (const auto &p : m_projects) {
        for (const char *leaf : {p.seed->leaf1, p.seed->leaf2}) {
            if (!*leaf || !m_leafIds.count(leaf))
                continue;
            const int64_t cid = m_leafIds[leaf];
            const bool ad = p.seed->stat == 1 && pick(3) == 0;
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
    auto st = db.prepare("SELECT id FROM catas WHERE parent_id=0 ORDER BY id");
    while (st.step())
        roots.push_back(st.i64(0));
    size_t next = 0;
    for (int64_t root : roots) {
        for (int k = 0; k < 3; ++k) {
            const ProjectRow *p = online[next++ % online.size()];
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

Json Seeder::answerFor(const Json &qn, int64_t requId, int64_t applicant, int index)
{
    const int tp = qn["tp"].get<int>();
    const std::string title = qn["title"].get<std::string>();
    switch (tp) {
    case 0: {
        const auto &opts = qn["opts"];
        return opts.empty() ? Json("") : opts[size_t(pick(int(opts.size())))]["title"];
    }
    case 1:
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
        if (pick(2) == 0)
            return "";
        const std::string file = privateName("due") + ".jpg";
        const QS caption = q(title);
        const int seed = int(requId) * 7 + index;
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
    int index = 0;
    for (const auto &t : spec) {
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

void Seeder::seedApplications(Db::Lock &db)
{
    static const char *const ships[] = {"本人", "本人", "母亲", "父亲", "配偶", "子女", "朋友"};
    const auto platformStaff = m_staffBySid[0];
    for (auto &p : m_projects) {
        if (p.seed->tp == 1 || p.seed->stat == 0)
            continue;
        const int count = 7 + pick(7);
        for (int k = 0; k < count; ++k) {
            const Person &buyer = m_users[size_t(pick(int(m_users.size())))];
            const std::string ship = ships[pick(7)];
            const Person &beneficiary = ship == "本人" ? buyer : m_users[size_t(pick(int(m_users.size())))];
            const int64_t created = m_now - between(1, 60 * 24) * kHour;
            std::string sn;
            do {
                sn = newApplicationSn(created);
            } while (db.scalar("SELECT count(*) FROM requs WHERE sn=?1", 0, sn) > 0);
            const int64_t act = p.seed->act;
            const int64_t exp = p.seed->exp == 2 ? int64_t(pick(3) == 0 ? 1 : (pick(5) == 0 ? 2 : 0)) : p.seed->exp;
            std::string addr;
            if (exp == 0) {
                const Place &pl = *beneficiary.place;
                addr = Json{{"user", beneficiary.name},
                            {"mobile", beneficiary.acct.find('@') == std::string::npos ? beneficiary.acct
                                                                                       : std::string("13700000000")},
                            {"city", pl.city},
                            {"road", pl.road}}
                           .dump();
            } else if (exp == 1) {
                addr = std::string("到店自提: ") + (*p.seed->addr ? p.seed->addr : "门店地址见项目介绍");
            } else {
                addr = "用户自选, 待确认";
            }
            const int64_t num = pick(6) == 0 ? 2 : 1;
            // The happy path of the flow, then how far this application got.
            std::vector<int64_t> path;
            if (act == 1)
                path = {stat::platformReview};
            else if (act == 2)
                path = {stat::platformReview, stat::merchantReview};
            else if (act == 3)
                path = {stat::merchantReview, stat::platformReview};
            else if (act == 4)
                path = {stat::merchantReview};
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
            if ((last == stat::platformReview || last == stat::merchantReview) && twist < 3)
                steps.push_back(stat::draft);
            else if (last != stat::awaitReceipt && last != stat::completed && twist == 3)
                steps.push_back(stat::closed);
            else if (last == stat::completed && twist < 2)
                steps.push_back(stat::returned);
            const int64_t finalStat = steps.back();

            Json user;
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
            int64_t prev = stat::draft;
            bool submitted = false;
            // The submission is logged when the application was made; each later step some hours
            // after the one before.
            auto log = [&](int64_t next, int64_t aid, const std::string &actor, const std::string &action,
                           const std::string &info, const std::string &shop) {
                const int64_t later = std::min(m_now - 60, at + between(1, 40) * kHour);
                at = submitted ? later : created;
                submitted = true;
                db.run("INSERT INTO actlogs(tp, oid, prev, next, aid, actor, action, info, shop, create_at) "
                       "VALUES(1, ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)",
                       requId, prev, next, aid, actor, action, info, shop, at);
                prev = next;
            };
            at = created - between(1, 30) * 60;
            const auto &merchantStaff = m_staffBySid[p.seed->sid].empty() ? platformStaff : m_staffBySid[p.seed->sid];
            for (size_t s = 0; s < steps.size(); ++s) {
                const int64_t next = steps[s];
                const auto &platformActor = platformStaff[size_t(pick(int(platformStaff.size())))];
                const auto &merchantActor = merchantStaff[size_t(pick(int(merchantStaff.size())))];
                const bool byPlatform = prev == stat::platformReview;
                const auto &reviewer = byPlatform ? platformActor : merchantActor;
                const std::string reviewerShop = byPlatform ? m_merchantNames[0] : p.shop;
                if (s == 0) {
                    log(next, buyer.id, buyer.nick, "提交申请", "", "");
                } else if (next == stat::draft) {
                    log(next, reviewer.first, reviewer.second, "审核拒绝", kRejectReasons[pick(4)], reviewerShop);
                } else if (next == stat::closed) {
                    log(next, platformActor.first, platformActor.second, "关闭", "申请人主动取消", m_merchantNames[0]);
                } else if (next == stat::returned) {
                    log(next, merchantActor.first, merchantActor.second, "退单", "物品有破损, 已退回", p.shop);
                } else if (next == stat::completed) {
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
            if (hasArchive(finalStat))
                m_archives.push_back(requId);
        }
        db.run("UPDATE goods SET sale=?1, stock=max(stock-?1, 0) WHERE id=?2", p.sale, p.id);
    }
}

// Users' own health cards, answered.
void Seeder::seedCards(Db::Lock &db)
{
    static const char *const titles[] = {"年度体检报告", "血压自测记录", "社区随访单",
                                         "门诊病历摘要", "血糖仪数据",   "康复评估表"};
    for (size_t i = 0; i < m_users.size(); ++i) {
        const Person &u = m_users[i];
        if (i % 3 == 2)
            continue;
        const int cards = 1 + pick(4);
        for (int c = 0; c < cards; ++c) {
            const int64_t kind = pick(6); // 5 is a kind the console names "健康卡"
            const int64_t created = m_now - between(1, 90) * kDay - between(0, kDay);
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
            const int64_t cardId = db.lastInsertId();
            Json body = Json::array();
            body.push_back(Json{{"id", "1"},
                                {"tp", 1},
                                {"title", "收缩压"},
                                {"data", between(100, 170)},
                                {"unit", "mmHg"},
                                {"range", "90-140"},
                                {"opts", Json::array()}});
            body.push_back(Json{{"id", "2"},
                                {"tp", 1},
                                {"title", "空腹血糖"},
                                {"data", double(between(40, 95)) / 10.0},
                                {"unit", "mmol/L"},
                                {"range", "3.9-6.1"},
                                {"opts", Json::array()}});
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
            body.push_back(Json{{"id", "5"}, {"tp", 2}, {"title", "备注"}, {"opts", Json::array()}}); // unanswered
            if (c == 0 && i % 4 == 0) {
                const std::string file = privateName("hc") + ".jpg";
                const QS caption = QStringLiteral("检查报告");
                const int seed = int(cardId);
                picture(
                    "qelcard", file, [caption, seed] { return pictures::photo(caption, seed); }, u.id);
                body.push_back(Json{{"id", "6"},
                                    {"tp", 3},
                                    {"title", "检查报告照片"},
                                    {"data", Json::array({Json{{"file", file}}})},
                                    {"opts", Json::array()}});
            }
            db.run("UPDATE cards SET body=?1 WHERE id=?2", body.dump(), cardId);
        }
    }
}

// The platform's symptom library (one card per body part) and checkup templates.
void Seeder::seedLibrary(Db::Lock &db)
{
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
    const int64_t admin = m_staffBySid[0][0].first;
    const std::string adminNick = m_staffBySid[0][0].second;
    const auto store = [&](int64_t code, const char *name, const Json &topics) {
        db.run("INSERT INTO cards(owner, tp, title, btp, body, share, aid, author, create_at) "
               "VALUES(0, 1, ?1, ?2, ?3, 0, ?4, ?5, ?6)",
               name, code, topics.dump(), admin, adminNick, m_now - 100 * kDay);
    };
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
    store(106, "女性生殖",
          Json::array({topic(1, 0, "月经情况",
                             Json::array({question(1, 0, "月经是否规律",
                                                   Json::array({option("0", "规律"), option("1", "不规律", "2")})),
                                          question(2, 1, "周期", Json::array(), "天", "21-35"),
                                          question(3, 2, "末次月经时间")})),
                       topic(2, 1, "妇科检查",
                             Json::array({question(1, 2, "既往妇科病史"), question(2, 3, "检查报告")}),
                             Json{{"gender", false}, {"first", true}})}));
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
    for (const auto &t : templates) {
        Json awes = Json::array();
        int id = 0;
        for (const auto &[title, unit, range] : t.items)
            awes.push_back(question(++id, 1, title, Json::array(), unit, range));
        awes.push_back(question(++id, 2, "医生意见"));
        db.run("INSERT INTO cards(owner, tp, title, btp, body, share, aid, author, create_at) "
               "VALUES(0, 2, ?1, 0, ?2, 0, ?3, ?4, ?5)",
               t.name, awes.dump(), admin, adminNick, m_now - 100 * kDay);
    }
    // A template of every question kind.
    const Json ecg = Json::array({question(1, 0, "心电图结论", Json::array({option("0", "正常"), option("1", "异常")})),
                                  question(2, 1, "心率", Json::array(), "次/分", "60-100"),
                                  question(3, 2, "异常描述"), question(4, 3, "心电图报告")});
    db.run("INSERT INTO cards(owner, tp, title, btp, body, share, aid, author, create_at) "
           "VALUES(0, 2, ?1, 0, ?2, 0, ?3, ?4, ?5)",
           "心电图", ecg.dump(), admin, adminNick, m_now - 100 * kDay);
}

void Seeder::seedReviews(Db::Lock &db)
{
    for (const auto &p : m_projects) {
        if (p.seed->stat != 1)
            continue;
        const int count = p.seed->tp == 1 ? 1 + pick(2) : 2 + pick(4);
        for (int k = 0; k < count; ++k) {
            const Person &u = m_users[size_t(pick(int(m_users.size())))];
            db.run("INSERT INTO stars(otp, oid, tp, hat, body, banner, aid, author, stat, create_at) "
                   "VALUES(4, ?1, ?2, ?3, ?4, '[]', ?5, ?6, 1, ?7)",
                   p.id, pick(3) == 0 ? int64_t(4) : int64_t(0), between(3, 5), kReviews[pick(10)], u.id, u.nick,
                   m_now - between(0, 40 * 24) * kHour);
            const int64_t id = db.lastInsertId();
            Json banner = Json::array();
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
        db.run("UPDATE goods SET star=(SELECT count(*) FROM stars WHERE otp=4 AND oid=?1) WHERE id=?1", p.id);
    }
}

bool Seeder::run(std::string *error)
{
    {
        auto db = m_be.db.lock();
        Transaction tx(db);
        db.run("UPDATE shops SET info=?1 WHERE id=0", Json{{"name", "Qel健康服务平台"},
                                                           {"owner", "Qel"},
                                                           {"addr", "上海市徐汇区漕溪北路1号"},
                                                           {"idno", "91310104MA1DEMO00X"},
                                                           {"idpic", ""},
                                                           {"phone", "400-800-1234"}}
                                                          .dump());
        seedMerchants(db);
        seedStaff(db);
        seedUsers(db);
        seedMoreStaff(db);
        seedCategories(db);
        seedProjects(db);
        seedPlacements(db);
        seedApplications(db);
        seedCards(db);
        seedLibrary(db);
        seedReviews(db);
        seedRootAds(db);
        seedProjectStates(db);
        for (const auto &job : m_pictures)
            if (job.uid > 0 || job.sid >= 0)
                db.run("INSERT OR IGNORE INTO objects(bucket, name, uid, sid) VALUES(?1, ?2, ?3, ?4)", job.bucket,
                       job.name, job.uid, job.sid);
        db.run("INSERT INTO meta(key, value) VALUES('seed', 'demo')");
        tx.commit();
    }
    for (const auto &job : m_pictures) {
        const QByteArray bytes = job.draw();
        if (bytes.isEmpty() ||
            !m_be.store.put(job.bucket, job.name, std::string_view(bytes.constData(), size_t(bytes.size())))) {
            *error = "cannot store the picture " + job.bucket + "/" + job.name;
            return false;
        }
    }
    for (int64_t id : m_archives)
        if (!writeArchive(m_be, id)) {
            *error = "cannot write the archive of application " + std::to_string(id);
            return false;
        }
    std::string accounts;
    for (const auto &line : m_accountLines)
        accounts += line + "\n";
    if (!writePrivateFile(m_dir.accountsFile(), accounts)) {
        *error = "cannot write " + m_dir.accountsFile().string();
        return false;
    }
    Log::line("demo seed: " + std::to_string(m_users.size()) + " users, " + std::to_string(m_projects.size()) +
              " projects, " + std::to_string(m_pictures.size()) + " pictures, " + std::to_string(m_archives.size()) +
              " archived documents");
    return true;
}

} // namespace

bool seedDemo(Backend &backend, DataDir &dir, std::string *error)
{
    try {
        Seeder seeder(backend, dir);
        return seeder.run(error);
    } catch (const std::exception &e) {
        *error = e.what();
        return false;
    }
}

} // namespace devserver
