#pragma once

#include <cstddef>
#include <cstdint>

namespace tabulon {

// A table file open for reading, closed when it goes. Every read names its
// offset, so any number of readers, on any thread, share one open file.
class TableFile {
public:
    TableFile() = default;
    explicit TableFile(int descriptor) : m_descriptor(descriptor) {}
    ~TableFile();
    TableFile(TableFile&& other) noexcept;
    TableFile& operator=(TableFile&& other) noexcept;
    TableFile(const TableFile&) = delete;
    TableFile& operator=(const TableFile&) = delete;

    // Opened read-only; not open when that failed.
    static TableFile Open(const char* path);
    // The same for a file found beside a table, which is opened only when it
    // is a regular file: a named pipe or a device there would block the open
    // or the reads for ever.
    static TableFile OpenRegular(const char* path);

    bool IsOpen() const { return m_descriptor >= 0; }
    int Descriptor() const { return m_descriptor; }

private:
    int m_descriptor = -1;
};

// How a read of a given size ended: with every byte, at the end of the file,
// or with an error before either.
enum class ReadEnd { Whole, EndOfFile, Failed };

struct ReadOutcome {
    ReadEnd end;
    std::size_t bytesRead;
};

// Reads size bytes from offset on, resuming reads that the system cuts short.
ReadOutcome ReadAt(int descriptor, void* into, std::size_t size, std::int64_t offset);

// Writes size bytes where the file stands, resuming writes that the system
// cuts short; false when one fails.
bool WriteAll(int descriptor, const void* bytes, std::size_t size);

}  // namespace tabulon
