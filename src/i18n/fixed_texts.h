#pragma once

#include "i18n/translation.h"

#include <QString>

#include <span>

// The fixed Chinese texts the screens write (titles, labels, buttons, hints, messages), with their
// English. fixedText("刷新") is the text in the current language: the Chinese itself, or its English
// when the interface is in English (the Chinese when no English is known). Each section keeps its
// rows in its own table, Chinese first (fixed_texts_<section>.cpp).
QString fixedText(const char *chinese);
QString fixedText(const QString &chinese);

// Every table's rows: {Chinese, English}.
std::span<const TextEntry> fixedTextsBase();
std::span<const TextEntry> fixedTextsRequ();
std::span<const TextEntry> fixedTextsGoods();
std::span<const TextEntry> fixedTextsGoodsPub();
std::span<const TextEntry> fixedTextsGoodsAwe();
std::span<const TextEntry> fixedTextsGoodsAd();
std::span<const TextEntry> fixedTextsPub();
std::span<const TextEntry> fixedTextsAi();
std::span<const TextEntry> fixedTextsShop();
std::span<const TextEntry> fixedTextsUser();
std::span<const TextEntry> fixedTextsActor();
std::span<const TextEntry> fixedTextsDash();

// The English of a fixed text, or the empty text when there is none (tests).
QString fixedTextEnglish(const QString &chinese);
