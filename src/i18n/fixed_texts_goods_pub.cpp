// Fixed texts of the project editor's publishing and feedback tabs: {Chinese, English}.

#include "i18n/fixed_texts.h"

namespace {
// fixedTextsGoodsPub always skips index 0, so new rows go after the placeholder; deleting it would
// drop the first real row instead. The three state texts differ only in the state word, and each
// is a whole key of its own. The "%1" in "%1的评论" must stay unfilled in the key and appear in the
// English, so a caller looks the text up first and fills %1 afterwards.
constexpr TextEntry kRows[] = {
    {"", ""},
    // Publishing.
    {"当前状态：新建。只有上线，用户才可见，否则只后台可见。修改库存、限额、期限，请先下线。",
     "Current state: new. Only online projects are visible to users; otherwise only in the console. To change "
     "stock, quota or term, take the project offline first."},
    {"当前状态：上线。只有上线，用户才可见，否则只后台可见。修改库存、限额、期限，请先下线。",
     "Current state: online. Only online projects are visible to users; otherwise only in the console. To change "
     "stock, quota or term, take the project offline first."},
    {"当前状态：下线。只有上线，用户才可见，否则只后台可见。修改库存、限额、期限，请先下线。",
     "Current state: offline. Only online projects are visible to users; otherwise only in the console. To change "
     "stock, quota or term, take the project offline first."},
    {"修改在线状态失败", "Failed to change the online state"},
    {"发放", "Issued"},
    {"份", "portions"},
    {"库存", "Stock"},
    {"改库存，先下线，避免造成错误", "Take the project offline before changing the stock, to avoid errors"},
    {"配额", "Quota"},
    {"按受益人限制，0=无限制", "Per beneficiary, 0 = no limit"},
    {"期限", "Term"},
    {"无限制", "No limit"},
    {"设置期限", "Set a term"},
    {"选择时间", "Choose a Time"},
    {"库存和配额须为整数", "Stock and quota must be whole numbers"},
    {"二维码，双击存图", "QR codes; double-click to save the picture"},
    {"定位码，微信/小程序扫", "Locator code; scan with WeChat or its mini program"},
    {"签收码，微信/小程序扫", "Receipt code; scan with WeChat or its mini program"},
    {"签到码，管理App扫，码带时间戳", "Check-in code; scan with the management app; carries a time stamp"},
    {"签到码标记未设置（[qrcode] checkin_marker）", "The check-in marker is not set ([qrcode] checkin_marker)"},
    {"保存二维码失败:", "Failed to save the QR code:"},
    {"二维码为空", "the QR code is empty"},
    {"PNG编码失败", "PNG encoding failed"},
    // Feedback.
    {"评论类型", "Kind"},
    {"打分", "Score"},
    {"评论", "Comment"},
    {"附图", "Pictures"},
    {"私下反馈", "Private feedback"},
    {"公开评论", "Public comment"},
    {"删除...", "Deleting..."},
    {"%1的评论", "the review by %1"},
};
} // namespace

// Skipping index 0 also keeps an empty key out of the merged hash in fixed_texts.cpp.
std::span<const TextEntry> fixedTextsGoodsPub()
{
    // The first row is a placeholder that keeps the table non-empty.
    return std::span<const TextEntry>(kRows).subspan(1);
}
