// Fixed texts of the user section: {Chinese, English}.

#include "i18n/fixed_texts.h"

namespace {
// "关键词", "会员", "新建", "禁用" and "添加用户" repeat rows of other sections. In the merged hash, the table
// inserted last wins: this one for the first four, the actor table for "添加用户". An English change
// must therefore go into every table that holds the key. The trailing space of "帐户: " and "年龄: "
// is part of the key.
constexpr TextEntry kRows[] = {
    // user list
    {"关键词", "Keyword"},
    {"待认证", "Pending check"},
    {"添加用户", "Add User"},
    {"头像", "Avatar"},
    {"昵称", "Nickname"},
    {"性别", "Gender"},
    {"帐户", "Account"},
    {"认证", "Certification"},
    {"审核", "Review"},
    {"注册", "Registration"},
    {"注册时间", "Registered"},
    {"最后登录", "Last sign-in"},
    {"操作", "Action"},
    {"普通用户", "Ordinary user"},
    {"实名待审", "Real name pending"},
    {"医生待审", "Doctor pending"},
    {"医生", "Doctor"},
    {"会员待审", "Membership pending"},
    {"会员", "Members"},
    {"新建", "New"},
    {"正常", "Normal"},
    {"被封", "Banned"},
    {"自注册", "Self-registered"},
    {"代维", "On behalf"},
    {"审核通过", "Approve"},
    {"激活", "Activate"},
    {"禁用", "Disable"},
    {"查看资料", "Open Profile"},
    // profile
    {"帐户: ", "Account: "},
    {"年龄: ", "Age: "},
    {"证件类型", "ID type"},
    {"证件号", "Document number"},
    {"证照正面", "Document front"},
    {"证照背面", "Document back"},
    {"点击查看大图", "Click to enlarge"},
    {"居住地址", "Residential address"},
    {"二维码", "QR code"},
    {"【健康档案】", "[Health Records]"},
    {"获取申请人健康档案失败", "Failed to get the applicant's health records"},
    // new user
    {"必填, 手机号/email", "Required: mobile number or e-mail"},
    {"密码", "Password"},
    {"至少6位", "At least 6 characters"},
    {"重输密码", "Repeat password"},
    {"关系", "Relationship"},
    {"好友", "Friend"},
    {"亲属", "Relative"},
    {"客户", "Customer"},
    {"备注", "Remark"},
    {"帐户格式不合格", "Invalid account format"},
    {"密码为空/太短", "Password empty or too short"},
    {"密码不一致", "Passwords differ"},
};
} // namespace

// The whole array is returned, with no placeholder row.
std::span<const TextEntry> fixedTextsUser()
{
    return kRows;
}
