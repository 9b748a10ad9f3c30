#pragma once

#include <unistd.h>

#include <string>

#include "TableBuilder.h"
#include "TempFolder.h"

namespace tabulon::test {

// The most records a header can count.
constexpr std::int64_t kMostRecords = 4294967295;

// A table of 1-byte records (a field X past their end) whose header counts
// kMostRecords and whose file holds them all, a hole in it reading as NULs:
// more records than the memory of most machines can sort. Its 4 GiB take
// no disk.
inline std::string WriteSparseTableOfMostRecords(const TempFolder& folder) {
    const std::string path = folder.write(
        "huge.dbf",
        TableBuilder().field("X", 'C', 1).withRecordCount(-1).withRecordLength(1).bytes());
    const std::size_t headerLength = 32 + 32 + 1;
    return truncate(path.c_str(), static_cast<off_t>(headerLength + kMostRecords)) == 0 ? path : "";
}

}  // namespace tabulon::test
