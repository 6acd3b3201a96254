#pragma once

#include "i18n/translation.h"

#include <QString>

#include <span>

// The fixed Chinese texts of the console, and the two places they go:
//  - the screen (titles, labels, buttons, hints, messages): fixedText("刷新") is the text in the
//    interface's language, the Chinese itself or its English (the Chinese when no English is
//    known). Each section keeps its English in its own table, Chinese first
//    (fixed_texts_<section>.cpp);
//  - the system's data, what is stored or exported (default names of new records, the
//    spreadsheet's headers, labels and delivery text): systemText("男") is always the Chinese, so
//    that a record or a file does not depend on the language of whoever made it.
// Code tables that serve both (status labels, question kinds) take a TextFor.
enum class TextFor { screen, system };

QString fixedText(const char *chinese);
QString fixedText(const QString &chinese);
QString systemText(const char *chinese);
// fixedText or systemText.
QString textFor(TextFor use, const char *chinese);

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
