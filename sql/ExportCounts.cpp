/*
 * Words the line that sums up a table's export, and copies texts without their NUL bytes.
 */
#include "ExportCounts.h"

#include <cstring>

namespace tabulon::sql {

std::string SummaryLine(const std::string& table, const ExportCounts& counts) {
    return table + ": " + std::to_string(counts.records) + " records, " +
           std::to_string(counts.unreadable) + " unreadable values (NULL), " +
           std::to_string(counts.nulsRemoved) + " NUL bytes removed";
}

void AppendWithoutNuls(std::string& out, std::string_view text, std::int64_t& removed) {
    for (;;) {
        const void* nul = std::memchr(text.data(), '\0', text.size());
        if (!nul) {
            out += text;
            return;
        }
        const std::size_t at = static_cast<const char*>(nul) - text.data();
        // Copies the run before the NUL, then steps over it: a, NUL, NUL, b appends ab and adds 2
        // to removed, which keeps its count from earlier calls.
        out.append(text.data(), at);
        ++removed;
        text.remove_prefix(at + 1);
    }
}

}  // namespace tabulon::sql
