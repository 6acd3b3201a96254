// Fixed texts of the project editor's promotion tab: {Chinese, English}.

#include "i18n/fixed_texts.h"

namespace {
// Keys are matched exactly, including the ASCII ", " separators and the angle brackets of
// "<未设置分类>". Each English text repeats its picture ratio (3:1, 2:1, 1:1) as written in the
// Chinese.
constexpr TextEntry kRows[] = {
    {"所有推广及广告图设置，需由【首页管理】决定最终上线及次序位置",
     "Every promotion and advertising picture set here goes live, and in which order, only as decided in the "
     "home-page management"},
    {"分类", "Category"},
    {"<未设置分类>", "<no category set>"},
    {"选择分类", "Choose a category"},
    {"进入分类广告位, 每个分类单独设置, 图片宽高比 3:1",
     "Nominate for the category ad slot; each category is set on its own; picture ratio 3:1"},
    {"进入头条区, 图片宽高比 3:1", "Nominate for the banners; picture ratio 3:1"},
    {"进入金刚区, 图片宽高比 2:1", "Nominate for the quick entries; picture ratio 2:1"},
    {"进入瓷片区, 图片宽高比 1:1", "Nominate for the tiles; picture ratio 1:1"},
    {"获取分类数据失败", "Failed to get the category data"},
    {"删除标签失败", "Failed to delete the tag"},
    {"保存分类标签失败", "Failed to save the category tag"},
    {"点击更换图片", "Click to change the picture"},
};
} // namespace

// The whole array is returned, since this table has no placeholder row to skip.
std::span<const TextEntry> fixedTextsGoodsAd()
{
    return kRows;
}
