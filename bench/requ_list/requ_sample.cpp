/*
 * Generates repeatable sample applications for the benchmarks. application(n) builds one RequInfo
 * whose fields cycle through the fixed tables by n, with its Due and delivery address as JSON
 * strings. pages serializes consecutive applications into GetRequsResp byte strings. row gives the
 * same application's 22 export cells already worked out. Each result depends only on its
 * arguments, so every process and run sees the same records.
 */
#include "requ_sample.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace requ_sample {
namespace {

const char *const kNames[] = {"王伟", "李芳", "张娜", "刘秀英", "陈敏", "杨静", "黄丽", "赵强", "吴磊", "周军"};
const char *const kProjects[] = {"慢病用药援助计划", "家庭常备药箱", "老年人免费体检", "居家适老化改造",
                                 "困境儿童营养包",   "助学文具礼包", "大病医疗救助",   "家用血压计"};
const char *const kShops[] = {"仁心大药房", "康宁社区卫生服务中心", "安和养老服务中心", "晨光公益基金会"};
// row finds a status code's position here to pick its label from kStatusLabels, so the two tables
// must keep the same length and order.
const int kStats[] = {0, 1, 2, 10, 20, 30, 31, 32};

const char *const kStatusLabels[] = {"稿件",   "待平台审核", "待商家审核", "待发货",
                                     "待签收", "已完成",     "已关闭",     "退单"};
const char *const kFlowLabels[] = {"免审", "只平台审", "后置审批", "前置审批", "只商户审"};
const char *const kTypeLabels[] = {"保留", "知识", "服务", "货品", "资金"};

// Cycles through 40 values one fixed step apart; row reads the birth year from this same value, so
// its age cell agrees with the Due.
int64_t birthOf(int n)
{
    return -315648000LL + (n % 40) * 31536000LL;
}

std::string road(int n)
{
    return "世纪大道" + std::to_string(n % 300) + "号";
}

// A "user" object and a "lib" list holding one question of each tp from 0 to 3; ordered_json keeps
// insertion order, so the same n always dumps the same bytes.
std::string due(int n)
{
    nlohmann::ordered_json user;
    user["uid"] = 1000 + n % 500;
    user["qid"] = "QD" + std::to_string(1000 + n % 500);
    user["acct"] = "139" + std::to_string(10000000 + n % 90000000);
    user["nick"] = std::string("爱跑步的") + kNames[n % 10];
    user["ship"] = n % 3 ? "本人" : "母亲";
    user["gender"] = 1 + n % 2;
    user["birth"] = birthOf(n);
    user["name"] = kNames[(n + 3) % 10];
    user["idtp"] = 0;
    user["idno"] = "3101011960010" + std::to_string(10000 + n % 89999);
    user["addr"] = "上海市浦东新区世纪大道" + std::to_string(n % 300) + "号";
    nlohmann::ordered_json lib = nlohmann::ordered_json::array();
    lib.push_back({{"id", "1"},
                   {"tp", 0},
                   {"title", "是否患有慢性病"},
                   {"data", n % 2 ? "是" : "否"},
                   {"opts", nlohmann::ordered_json::array(
                                {{{"op", "0"}, {"ex", "2"}, {"title", "是"}}, {{"op", "1"}, {"title", "否"}}})}});
    lib.push_back({{"id", "2"},
                   {"tp", 1},
                   {"title", "收缩压"},
                   {"data", 100 + n % 70},
                   {"unit", "mmHg"},
                   {"range", "90-140"},
                   {"opts", nlohmann::ordered_json::array()}});
    lib.push_back({{"id", "3"},
                   {"tp", 2},
                   {"title", "目前服用的药物"},
                   {"data", "每日服用降压药一次, 控制尚可。"},
                   {"opts", nlohmann::ordered_json::array()}});
    lib.push_back({{"id", "4"},
                   {"tp", 3},
                   {"title", "上传处方或病历照片"},
                   {"data", nlohmann::ordered_json::array({{{"file", "due-" + std::to_string(n) + ".jpg"}}})},
                   {"opts", nlohmann::ordered_json::array()}});
    nlohmann::ordered_json root;
    root["user"] = std::move(user);
    root["lib"] = std::move(lib);
    return root.dump();
}

} // namespace

// For example, n = 10 gives id 11, tp 3, act 0, stat 2 (kStats[2]), exp 0 because 10 % 7 is 3, and
// a createat 600 below the base, one minute earlier per application.
qcart::RequInfo application(int n)
{
    qcart::RequInfo r;
    r.set_id(n + 1);
    r.set_tp(2 + n % 3);
    r.set_act(n % 5);
    r.set_sn("R20240601-" + std::to_string(100000000000LL + n));
    r.set_bid(2000 + n % 700);
    r.set_buyer(kNames[n % 10]);
    r.set_sid(1 + n % 4);
    r.set_shop(kShops[n % 4]);
    // When n is divisible by 7 the application is a pickup with a plain-text addr; otherwise addr
    // holds JSON with user, mobile, city and road.
    r.set_exp(n % 7 == 0 ? 1 : 0);
    if (r.exp() == 0)
        r.set_addr(nlohmann::ordered_json{
            {"user", kNames[(n + 3) % 10]}, {"mobile", "13900000000"}, {"city", "上海市 浦东新区"}, {"road", road(n)}}
                       .dump());
    else
        r.set_addr("到店自提: 门店地址见项目介绍");
    r.set_remark(n % 4 ? "" : "请尽快安排, 谢谢");
    r.set_uid(2000 + n % 700);
    r.set_due(due(n));
    r.set_gid(1 + n % 8);
    r.set_alias(kProjects[n % 8]);
    r.set_tags("慢病,用药,援助");
    r.set_intro("为高血压、糖尿病患者提供三个月常用药");
    r.set_num(1 + n % 2);
    r.set_stat(kStats[n % 8]);
    r.set_createat(1717200000 - n * 60);
    return r;
}

// Cuts [0, total) into runs of pageSize: total 250 with pageSize 100 gives pages of 100, 100 and
// 50, and total 0 gives none; a pageSize of zero or less never advances from.
std::vector<std::string> pages(int total, int pageSize)
{
    std::vector<std::string> out;
    for (int from = 0; from < total; from += pageSize) {
        qcart::GetRequsResp page;
        for (int i = from; i < total && i < from + pageSize; ++i)
            *page.add_data() = application(i);
        out.push_back(page.SerializeAsString());
    }
    return out;
}

// The cells come from the same tables rather than from decoding addr or due, so the library side
// of the benchmark starts with every text ready; the created time uses local time.
Row row(int n, int ageOn)
{
    const qcart::RequInfo r = application(n);
    std::time_t created = std::time_t(r.createat());
    std::tm tm{};
    localtime_r(&created, &tm);
    char when[32];
    std::snprintf(when, sizeof when, "%04d-%02d-%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    std::time_t born = std::time_t(birthOf(n));
    std::tm b{};
    localtime_r(&born, &b);
    Row out;
    out.age = ageOn - (b.tm_year + 1900); // close enough for the benchmark: the cell is a number either way
    out.quantity = double(r.num());
    const std::string delivery = r.exp() == 0 ? std::string("收货人:") + kNames[(n + 3) % 10] +
                                                    " 手机:13900000000 城市:上海市 浦东新区 地址:" + road(n) + " "
                                              : r.addr();
    // Every stat that application sets comes from kStats, so the code is always found.
    const int statIndex = int(std::find(std::begin(kStats), std::end(kStats), r.stat()) - std::begin(kStats));
    // Cells 14 and 18 stay empty because the writer puts age and quantity there as numbers; the
    // delivery cell labels the address JSON's fields, and pickup rows use addr as it is.
    out.texts = {when,
                 kFlowLabels[r.act()],
                 kStatusLabels[statIndex],
                 r.sn(),
                 r.buyer(),
                 r.shop(),
                 kTypeLabels[r.tp()],
                 r.alias(),
                 r.tags(),
                 r.intro(),
                 std::string("爱跑步的") + kNames[n % 10],
                 n % 3 ? "本人" : "母亲",
                 kNames[(n + 3) % 10],
                 1 + n % 2 == 1 ? "男" : "女",
                 "",
                 "3101011960010" + std::to_string(10000 + n % 89999),
                 "139" + std::to_string(10000000 + n % 90000000),
                 "上海市浦东新区世纪大道" + std::to_string(n % 300) + "号",
                 "",
                 r.exp() == 0 ? "快递" : "自提",
                 delivery,
                 r.remark()};
    return out;
}

} // namespace requ_sample
