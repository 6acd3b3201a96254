// Fixed texts of the shop section: {Chinese, English}.

#include "i18n/fixed_texts.h"

namespace {
// The trailing spaces of "保存    " are part of the key. "关键词" and "会员" are also in the user table,
// which is merged later, so changing their English only here changes nothing on screen.
constexpr TextEntry kRows[] = {
    // merchant list
    {"关键词", "Keyword"},
    {"会员", "Members"},
    // merchant editor
    {"保存    ", "Save    "},
    {"封面", "Cover"},
    {"名称", "Name"},
    {"企业全称", "Full Company Name"},
    {"工商登记名，最多30个字", "Registered name, 30 characters at most"},
    {"法人", "Legal Representative"},
    {"营业执照", "Business Licence"},
    {"客服电话", "Service Phone"},
    {"最多20个字", "20 characters at most"},
    {"最多30个字", "30 characters at most"},
    {"最少2位", "At least 2 characters"},
    {"最多20位", "At most 20 characters"},
    {"商家资料无法读取，重新加载(F5)读到之前不能保存：",
     "The merchant's details cannot be read; saving is refused until a reload (F5) reads them: "},
    {"已存的商家资料未能读取, 请重新加载(F5)后再保存",
     "the stored details of the merchant could not be read, reload them (F5) before saving"},
    {"未返回商家资料", "no merchant details were returned"},
    {"新建失败", "Creation failed"},
    {"未返回商家编号", "no merchant id was returned"},
    {"封面上传失败，请再次保存", "The cover picture was not uploaded, please save again"},
    {"删除商家...", "Deleting merchant..."},
    {"删除商家失败", "Failed to delete merchant"},
    {"删除警告", "Delete Warning"},
    {"不可逆操作，请慎重", "This cannot be undone, be careful"},
    {"该记录的相关引用永久失效", "References to this record become invalid for good"},
    {"确认后，可继续", "Confirm to go on"},
};
} // namespace

// The whole array is returned, with no placeholder row.
std::span<const TextEntry> fixedTextsShop()
{
    return kRows;
}
