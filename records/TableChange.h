#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "FileIdentity.h"

namespace tabulon::records {

// A table's file as one look at it finds it: what it is (device and inode),
// its size and modification time, and its header's count and lengths read
// afresh, not as an open table keeps them.
struct FileLook {
    bool present = false;  // the path led to a file whose header could be read
    FileIdentity identity{};
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;  // since the epoch, to the nanosecond
    std::int64_t recordCount = 0;
    std::int64_t headerLength = 0;
    std::int64_t recordLength = 0;

    // The records the file holds whole that the header counts.
    std::int64_t WholeRecords() const;
    // Whether the file was neither written nor replaced between the looks.
    bool SameAs(const FileLook& other) const;
};

// The file at path now; not present when it cannot be opened for reading or
// is shorter than a header. The file is open only while it is looked at.
FileLook LookAtFile(const std::string& path);
// The file open on descriptor: what a table opened from it read.
FileLook LookAtOpenFile(int descriptor);

// What became of a table's file since the look that saw it last.
enum class TableChange {
    Unchanged,
    // More whole records counted, the records shown still there.
    Appended,
    // As many records; the file was written.
    ChangedInPlace,
    // Fewer records counted, or fewer whole than are shown.
    CutShort,
    // Another file at the path (another inode, other header or record
    // lengths), or the path gone and back.
    Replaced,
    // No file at the path.
    Gone,
};

// How the file looks now, against the look before and the records shown
// (read when the table was opened, which may be fewer than the look before
// saw).
TableChange CompareLooks(const FileLook& before, const FileLook& now, std::int64_t shownRecords);

// Waits until the file at path has been still (neither written nor replaced)
// for still, or for atMost at the longest; whether it was written or
// replaced since the look `since`. A file last written longer than still ago
// is still already: the wait is only for a file being written.
bool WaitUntilStill(const std::string& path, const FileLook& since, std::chrono::milliseconds still,
                    std::chrono::milliseconds atMost);

}  // namespace tabulon::records
