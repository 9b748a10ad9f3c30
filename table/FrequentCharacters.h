#pragma once

namespace tabulon {

// Among the few hundred Chinese characters (simplified and traditional) and
// Japanese kanji that make up most of ordinary text.
bool IsFrequentHan(char32_t c);
// Among the hundred or so Hangul syllables most written in Korean.
bool IsFrequentHangul(char32_t c);

}  // namespace tabulon
