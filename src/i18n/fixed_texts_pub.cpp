// Fixed texts of the pub section: {Chinese, English}.

#include "i18n/fixed_texts.h"

namespace {
// As in the publishing table, index 0 is always skipped, so real rows start after it. The four
// trailing spaces of "刷新    " belong to the key: a trimmed key misses the lookup. The Chinese
// brackets 【】 become [] in the English.
constexpr TextEntry kRows[] = {
    {"", ""},
    // category area
    {"三级分类:  1) [一级节点]和[三级节点]有广告位  2) [三级节点]可入[首页快捷]  3) [三级节点]下[项目]可排行",
     "Three levels:  1) level-1 and level-3 nodes have ad slots  2) level-3 nodes can be [home quick entries]  "
     "3) [projects] under level-3 nodes can be ranked"},
    {"加根分类", "Add root category"},
    {"加子分类", "Add sub-category"},
    {"删除", "Delete"},
    {"分类名称", "Name"},
    {"分类图标", "Icon"},
    {"点击更换图标", "Click to change the icon"},
    {"首页快捷", "Home quick entry"},
    {"分类状态", "Status"},
    {"禁用", "Disable"},
    {"新建", "New"},
    {"上线", "Online"},
    {"下线", "Offline"},
    {"保存分类...", "Saving category..."},
    {"保存分类失败", "Failed to save the category"},
    {"分类不存在", "No such category"},
    {"分类名称不能为空", "The name cannot be empty"},
    {"图片上传失败", "Picture upload failed"},
    {"添加分类失败", "Failed to add the category"},
    {"删除分类失败", "Failed to delete the category"},
    {"分类数据有误, 未能显示的分类: ", "Faulty category data, categories not shown: "},
    {"上线操作失败", "Failed to change the online state"},
    {"删除数据失败", "Failed to delete"},
    {"更新数据失败", "Failed to update"},
    // promotion rows and slot lists
    {"状态: 在线", "Status: online"},
    {"状态: 离线", "Status: offline"},
    {"刷新    ", "Refresh    "},
    {"修改失败", "Failed to change"},
    {"保存数据失败", "Failed to save"},
    {"头条区：有五个位置（背景蓝色），只在线状态，用户可见。是否进入头条区及广告图片，在项目【推广】中设置",
     "Banners: five positions (blue background); users see only entries that are online. Whether a project "
     "enters the banners, and its picture, is set in the project's [Promotion] tab"},
    {"金刚区：有两个位置（背景蓝色），只在线状态，用户可见。是否进入金刚区及广告图片，在项目【推广】中设置",
     "Quick entries: two positions (blue background); users see only entries that are online. Whether a project "
     "enters the quick entries, and its picture, is set in the project's [Promotion] tab"},
    {"瓷片区：有八个位置（背景蓝色），只在线状态，用户可见。是否进入瓷片区及广告图片，在项目【推广】中设置",
     "Tiles: eight positions (blue background); users see only entries that are online. Whether a project "
     "enters the tiles, and its picture, is set in the project's [Promotion] tab"},
};
} // namespace

// The empty key never reaches the merged hash, so fixedText of an empty text finds no English and
// answers the empty text.
std::span<const TextEntry> fixedTextsPub()
{
    // The first row is a placeholder that keeps the table non-empty.
    return std::span<const TextEntry>(kRows).subspan(1);
}
