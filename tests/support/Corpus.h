#pragma once

#include <string>
#include <vector>

namespace tabulon::test {

struct CorpusTable {
    std::string path;          // the table file
    std::string expectedPath;  // the reference reading of its first records
    std::string name;          // file name, for messages
    bool accepted;             // version 3 or 4 in the low 7 bits
};

// Every table of the corpus, in a fixed order; empty when the corpus is not here.
std::vector<CorpusTable> CorpusTables();

// The corpus's file at relative; empty when the corpus or the file is not here.
std::string CorpusFile(const std::string& relative);

}  // namespace tabulon::test
