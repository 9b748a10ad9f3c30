#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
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

// A table past 4 GiB, as a sparse file: kLargeRecords records of 100 bytes
// (the flag, ID of 9, NAME of 90), a hole that reads as zero bytes up to the
// last 30, written past the 4 GiB mark with their number and a name.
constexpr std::int64_t kLargeRecords = 45'000'000;
constexpr std::int64_t kLargeWrittenFrom = kLargeRecords - 30;

// The ID and NAME of a record written.
inline std::string LargeTableId(std::int64_t record) {
    char id[16];
    std::snprintf(id, sizeof id, "%9lld", static_cast<long long>(record));
    return id;
}
inline std::string LargeTableName(std::int64_t record) {
    std::string name = "record " + std::to_string(record);
    name.resize(90, ' ');
    return name;
}

// Whether a file in folder grows by a hole without taking its space on disk.
inline bool HoldsSparseFiles(const std::string& folder) {
    const std::string probe = folder + "/probe-" + std::to_string(getpid());
    const int descriptor = open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    struct stat status {};
    const bool sparse = descriptor >= 0 && ftruncate(descriptor, 64 << 20) == 0 &&
                        fstat(descriptor, &status) == 0 && status.st_blocks == 0;
    if (descriptor >= 0) {
        close(descriptor);
    }
    unlink(probe.c_str());
    return sparse;
}

// Where a scan over a large table's holes takes least: a memory file system,
// which reads a hole as zeros where a disk's fills the page cache with them
// (4.5 GB of holes take a second there, fifteen on ext4), if there is one.
inline std::string FolderForSparseFiles() {
    return HoldsSparseFiles("/dev/shm") ? "/dev/shm"
                                        : std::filesystem::temp_directory_path().string();
}

// The large table at path, its end-of-file mark after the last record.
inline bool WriteLargeSparseTable(const std::string& path) {
    constexpr std::int64_t kRecordLength = 100;
    constexpr std::int64_t kRecordsAt = 32 + 2 * 32 + 1;
    const std::string header = TableBuilder()
                                   .field("ID", 'C', 9)
                                   .field("NAME", 'C', 90)
                                   .withRecordCount(static_cast<std::int32_t>(kLargeRecords))
                                   .withoutEndMark()
                                   .bytes();
    std::string tail;
    for (std::int64_t record = kLargeWrittenFrom; record < kLargeRecords; ++record) {
        tail += " " + LargeTableId(record) + LargeTableName(record);
    }
    tail += '\x1A';
    const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const bool written =
        descriptor >= 0 &&
        pwrite(descriptor, header.data(), header.size(), 0) ==
            static_cast<ssize_t>(header.size()) &&
        ftruncate(descriptor, kRecordsAt + kLargeRecords * kRecordLength + 1) == 0 &&
        pwrite(descriptor, tail.data(), tail.size(),
               kRecordsAt + kLargeWrittenFrom * kRecordLength) == static_cast<ssize_t>(tail.size());
    if (descriptor >= 0) {
        close(descriptor);
    }
    return written;
}

}  // namespace tabulon::test
