// Fixed texts of the dash section: {Chinese, English}.

#include "i18n/fixed_texts.h"

namespace {
constexpr TextEntry kRows[] = {
    {"项目数", "Projects"},
    {"用户数", "Users"},
    {"申请数", "Applications"},
    {"反馈数", "Feedback"},
    {"近一周", "last week"},
    {"获取KPI数据出错", "Failed to get the indicators"},
    {"获取TopN数据出错", "Failed to get the leading projects"},
    {"不足7天的数据, 无法计算周变化", "Fewer than 7 days of data: no weekly change"},
    {"一周前为0, 无法计算变化", "Zero a week ago: no change to compute"},
    {"暂无数据", "No data yet"},
};
} // namespace

// The whole array is returned. Keys are compared exactly, so the ASCII comma and space in
// "不足7天的数据, 无法计算周变化" are part of the key.
std::span<const TextEntry> fixedTextsDash()
{
    return kRows;
}
