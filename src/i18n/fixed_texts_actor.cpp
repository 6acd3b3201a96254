// Fixed texts of the actor section: {Chinese, English}.

#include "i18n/fixed_texts.h"

namespace {
// Each key must match the Chinese passed to fixedText character for character, including
// full-width marks such as "！" and "：", or the lookup misses and the Chinese is shown. "添加用户" is
// also in the user table.
constexpr TextEntry kRows[] = {
    // staff list
    {"添加用户", "Add User"},
    {"权限串格式有误", "Malformed rights string"},
    // adding a member
    {"添加管理用户", "Add Admin User"},
    {"查找", "Search"},
    {"请输入已注册账户", "Please enter a registered account"},
    {"无此用户", "No such user"},
    {"该用户可添加！", "This user can be added!"},
    {"该用户已添加过！", "This user has already been added!"},
    {"添加用户失败", "Failed to add user"},
    {"添加用户成功！", "User added!"},
    // permission editor
    {"原权限串不是16段0或1，保存时按下列勾选重写：",
     "The stored rights string is not 16 parts of 0 or 1; saving rewrites it as checked below: "},
    // module labels ("商家管理", "权限管理" and "用户管理" are section names)
    {"系统管理员", "System Administrator"},
    {"经营指标查看", "View Operating Indicators"},
    {"申请管理员(审批+签收+查看)", "Applications Administrator (approve + receive + view)"},
    {"申请审批", "Approve Applications"},
    {"申请发货", "Dispatch Applications"},
    {"申请签收&签到", "Receive Applications & Check In"},
    {"申请查看", "View Applications"},
    {"大厅管理", "Hall Management"},
    {"项目管理员(基本+填报+发布+推广)", "Projects Administrator (basics + questionnaire + publishing + promotion)"},
    {"项目基本", "Project Basics"},
    {"项目填报", "Project Questionnaire"},
    {"项目发布", "Project Publishing"},
    {"项目推广", "Project Promotion"},
};
} // namespace

// The whole array is returned. The actor table is merged after the user table, so for a key they
// share, the English written here is the one shown.
std::span<const TextEntry> fixedTextsActor()
{
    return kRows;
}
