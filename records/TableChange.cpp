/*
 * Takes snapshots of a table's file and tells from two of them what happened in between.
 * LookAtFile opens the path and leaves the reading to LookAtOpenFile; CompareLooks sets two looks
 * against the number of records shown, and WaitUntilStill looks again and again until the
 * modification time is old enough or time runs out. A failed look is an all-default FileLook, so
 * callers test present before its numbers mean anything.
 */
#include "TableChange.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

#include "table/DbfHeader.h"

namespace tabulon::records {

std::int64_t FileLook::WholeRecords() const {
    // Guards the division, and a file that ends within its header. With 1000 bytes, a header of
    // 100 and records of 50, 18 are whole, even if the header counts 20.
    if (recordLength == 0 || size <= headerLength) {
        return 0;
    }
    return std::min(recordCount, (size - headerLength) / recordLength);
}

// Two looks that both failed are the same, as their fields all keep their defaults.
bool FileLook::SameAs(const FileLook& other) const {
    return present == other.present && identity == other.identity && size == other.size &&
           modifiedNs == other.modifiedNs && recordCount == other.recordCount &&
           headerLength == other.headerLength && recordLength == other.recordLength;
}

FileLook LookAtOpenFile(int descriptor) {
    FileLook look;
    struct stat status {};
    unsigned char bytes[DbfHeader::kSize];
    // pread leaves the descriptor's own position alone. The size is taken before the header, so a
    // write between the two can pair an old size with a newer count; WholeRecords takes the
    // smaller.
    if (::fstat(descriptor, &status) != 0 ||
        ::pread(descriptor, bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
        return look;
    }
    // The count and lengths as the full reading takes them: unsigned.
    const DbfHeader header = DbfHeader::FromBytes(bytes);
    look.present = true;
    look.identity = FileIdentity{status.st_dev, status.st_ino};
    look.size = status.st_size;
    look.modifiedNs = std::int64_t{status.st_mtim.tv_sec} * 1000000000 + status.st_mtim.tv_nsec;
    look.recordCount = static_cast<std::uint32_t>(header.recordCount);
    look.headerLength = static_cast<std::uint16_t>(header.headerLength);
    look.recordLength = header.RecordLengthForReading();
    return look;
}

// Opened for reading only and closed at once, so that the writing program is
// never kept from writing, renaming or deleting the file.
FileLook LookAtFile(const std::string& path) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return {};
    }
    const FileLook look = LookAtOpenFile(descriptor);
    ::close(descriptor);
    return look;
}

// A writing program that appends writes the record, then raises the count:
// between the two the records are as many, and the file changed in place.
TableChange CompareLooks(const FileLook& before, const FileLook& now, std::int64_t shownRecords) {
    // The order of the tests matters: a missing file has zero lengths and would otherwise pass for
    // a replaced one.
    if (!now.present) {
        return TableChange::Gone;
    }
    if (!before.present || !(now.identity == before.identity) ||
        now.headerLength != before.headerLength || now.recordLength != before.recordLength) {
        return TableChange::Replaced;
    }
    const std::int64_t whole = now.WholeRecords();
    // Either sign is enough: a count down from 12 to 11 is a cut even when only 10 records are
    // shown.
    if (now.recordCount < before.recordCount || whole < shownRecords) {
        return TableChange::CutShort;
    }
    // Measured against the records shown, not the look before: with 10 shown and 12 whole in both
    // looks, the answer is still Appended.
    if (whole > shownRecords) {
        return TableChange::Appended;
    }
    return now.SameAs(before) ? TableChange::Unchanged : TableChange::ChangedInPlace;
}

bool WaitUntilStill(const std::string& path, const FileLook& since, std::chrono::milliseconds still,
                    std::chrono::milliseconds atMost) {
    using namespace std::chrono;
    // The limit runs on the steady clock, which clock changes don't move; the file's age needs the
    // system clock, as modification times are wall time.
    const steady_clock::time_point deadline = steady_clock::now() + atMost;
    bool changed = false;
    for (;;) {
        const FileLook now = LookAtFile(path);
        // Once true it stays true, even if a later look matches since again.
        changed = changed || !now.SameAs(since);
        const auto age = system_clock::now() -
                         system_clock::time_point(
                             duration_cast<system_clock::duration>(nanoseconds(now.modifiedNs)));
        const auto left = deadline - steady_clock::now();
        // A missing file has modification time 0, so it counts as long still and ends the wait at
        // once.
        if (age >= still || left <= steady_clock::duration::zero()) {
            return changed;
        }
        // Sleeps just until the file could be still: 300 ms when still is 500 and the age 200, or
        // less if the deadline is nearer.
        std::this_thread::sleep_for(std::min<steady_clock::duration>(still - age, left));
    }
}

}  // namespace tabulon::records
