/*
 * Finds the test tables under the folder TABULON_CORPUS names and pairs each with the path of its
 * expected reading. Without that folder the results are empty rather than an error, so callers
 * have to handle having nothing to read.
 */
#include "Corpus.h"

#include <algorithm>
#include <filesystem>

#include "TempFolder.h"

namespace tabulon::test {

namespace fs = std::filesystem;

std::vector<CorpusTable> CorpusTables() {
    std::vector<CorpusTable> tables;
    const fs::path corpus = TABULON_CORPUS;
    if (corpus.empty() || !fs::is_directory(corpus)) {
        return tables;
    }
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(corpus)) {
        std::string extension = entry.path().extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(), ::tolower);
        if (!entry.is_regular_file() || extension != ".dbf") {
            continue;
        }
        const fs::path relative = fs::relative(entry.path(), corpus);
        // The first folder below the corpus names the source: a/b/X.DBF is paired with
        // expected/a__X.csv, whatever lies between.
        const std::string source = relative.begin()->string();
        const std::string bytes = ReadFileBytes(entry.path().string());
        // The mask drops the top bit, so 0x83 counts as version 3, while 0x30 is not accepted; an
        // empty file gives 0.
        const int version = bytes.empty() ? 0 : static_cast<unsigned char>(bytes[0]) & 0x7F;
        tables.push_back(
            {entry.path().string(),
             (corpus / "expected" / (source + "__" + entry.path().stem().string() + ".csv"))
                 .string(),
             entry.path().filename().string(), version == 3 || version == 4});
    }
    // Directory iteration has no specified order.
    std::sort(tables.begin(), tables.end(),
              [](const CorpusTable& a, const CorpusTable& b) { return a.path < b.path; });
    return tables;
}

std::string CorpusFile(const std::string& relative) {
    const fs::path corpus = TABULON_CORPUS;
    if (corpus.empty() || !fs::is_regular_file(corpus / relative)) {
        return std::string();
    }
    return (corpus / relative).string();
}

}  // namespace tabulon::test
