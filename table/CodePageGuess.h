#pragma once

#include <string>
#include <vector>

#include "CodePage.h"

namespace tabulon {

// A code page the texts may have been written in, as the guess ranks it.
struct CodePageCandidate {
    const CodePageInfo* page = nullptr;
    // Others that decode the sample to the very same text, which the texts
    // cannot tell from this one.
    std::vector<const CodePageInfo*> alike;
    // How well its reading of the sample reads, per byte above 127: a letter
    // of a plausible word near 1, a control character, an undefined byte or
    // a box-drawing piece among letters well below 0.
    double score = 0;
    // The first text of the sample with a byte above 127, as it decodes.
    std::string sampleLine;
};

// What the texts of a table say of their code page.
struct CodePageGuess {
    // Best first; empty when the texts are plain ASCII (every page reads
    // them alike) or there are none.
    std::vector<CodePageCandidate> ranked;
    // The best beats by kConfidentMargin or more every other reading but
    // those that read the sample nearly as it does.
    bool confident = false;
};

// The margin by which the best reading must beat the next for the guess to
// be taken without asking.
constexpr double kConfidentMargin = 0.15;

// The pages a guess chooses among: UTF-8, the DOS pages 437, 850, 852, 857,
// 862, 866 and 737, the Windows pages 874 and 1250 to 1257, the East Asian
// 932, 936, 949 and 950, and KOI8-R.
const std::vector<const CodePageInfo*>& GuessCandidates();

// Ranks the candidates by how each one's decoding of texts reads: letters
// of one script to a word, few undefined bytes, controls or symbols among
// letters, letters as frequent as some language has them, and for the East
// Asian pages characters from their common rows.
CodePageGuess GuessCodePage(const std::vector<std::string>& texts);

}  // namespace tabulon
