#pragma once

#include <string>
#include <vector>

namespace tabulon::test {

// A reading of the corpus's reference reader: a header line, then one line
// per record; every value double-quoted, "" for a quote inside, lines ended by
// a line feed, values holding any byte (line feeds included).
std::vector<std::vector<std::string>> ParseExpectedReading(const std::string& bytes);

}  // namespace tabulon::test
