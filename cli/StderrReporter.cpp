/*
 * Writes each message to standard error, ends its line where needed and flushes at once.
 */
#include "StderrReporter.h"

#include <cstdio>

namespace tabulon {

void StderrReporter::ShowMessage(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    if (text.empty() || text.back() != '\n') {
        std::fputc('\n', stderr);
    }
    std::fflush(stderr);
}

}  // namespace tabulon
