#pragma once

#include <optional>
#include <string>
#include <vector>

#include "CodePageGuess.h"
#include "Table.h"

namespace tabulon {

// Texts of a table as it holds them, to tell its code page from: its field
// names, then the values of its character fields and text memos that hold a
// byte above 127, from records spread over the whole table, so that a table
// of any size is sampled in a few reads. Memo texts are read only as far
// as kSampledMemoBytes.
std::vector<std::string> SampleTexts(const Table& table);

// What the sample of the table's texts says of its code page.
CodePageGuess GuessCodePage(const Table& table);

// The code page a table names and, where it names none or one its texts
// cannot be in (bytes the page leaves undefined, such as UTF-8 that is
// not), what its texts say.
struct CodePageOfTexts {
    CodePage named;
    std::optional<CodePageGuess> guess;

    // The guess's best where the texts tell one, else the one named.
    CodePage Best() const;
    // The guess's best where the texts tell it with confidence, else the one
    // named: what the windows show the texts in.
    CodePage Confident() const;
};

CodePageOfTexts ReadCodePageOfTexts(const Table& table);

constexpr std::size_t kSampledTextBytes = 64 << 10;
constexpr std::size_t kSampledMemoBytes = 4 << 10;

}  // namespace tabulon
