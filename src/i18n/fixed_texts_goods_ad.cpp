// Fixed texts of the project editor's promotion tab: {Chinese, English}.

#include "i18n/fixed_texts.h"

namespace {
constexpr TextEntry kRows[] = {
    {"", ""},
};
} // namespace

std::span<const TextEntry> fixedTextsGoodsAd()
{
    // The first row is a placeholder that keeps the table non-empty.
    return std::span<const TextEntry>(kRows).subspan(1);
}
