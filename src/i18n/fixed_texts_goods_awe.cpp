// Fixed texts of the project editor's questionnaire tab: {Chinese, English}.

#include "i18n/fixed_texts.h"

namespace {
// Several English texts start in lower case ("filter conditions", "question set", the reload
// message). Keys are the exact Chinese, including the "(F5)" and the ASCII comma.
constexpr TextEntry kRows[] = {
    {"添加分支", "Add branch"},
    {"添加选择题", "Add choice question"},
    {"添加指标题", "Add indicator question"},
    {"添加文本题", "Add text question"},
    {"添加图片题", "Add picture question"},
    {"分支定义", "Branch definition"},
    {"过滤条件", "filter conditions"},
    {"题集", "question set"},
    {"申请填报数据有误", "The questionnaire data is invalid"},
    {"已存的申请填报未能读取, 请重新加载(F5)后再保存",
     "the stored questionnaire could not be read; reload it (F5) before saving"},
};
} // namespace

// The whole array is returned, with no placeholder row.
std::span<const TextEntry> fixedTextsGoodsAwe()
{
    return kRows;
}
