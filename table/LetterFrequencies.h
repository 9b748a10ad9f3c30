#pragma once

#include <vector>

namespace tabulon {

// The scripts whose letters a code-page guess weighs by how often languages
// use them.
enum class LetterScript { Latin, Greek, Cyrillic, Hebrew, Arabic };

// How often a language writes each letter, in percent of its letters, as
// lower case. For the Latin script only the letters beyond a to z are given,
// since every page the guess chooses among reads those alike.
struct LanguageLetters {
    const char* language;
    LetterScript script;
    std::vector<std::pair<char32_t, double>> percent;
};

const std::vector<LanguageLetters>& LanguageLetterTable();

}  // namespace tabulon
