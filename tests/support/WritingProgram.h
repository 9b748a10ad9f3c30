#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>

namespace tabulon::test {

// What a program that keeps a table open does to it while a reader watches:
// its writes go into the file in place, through a descriptor of its own.
class WritingProgram {
public:
    explicit WritingProgram(const std::string& path)
        : m_descriptor(::open(path.c_str(), O_RDWR | O_CLOEXEC)) {}
    ~WritingProgram() {
        if (m_descriptor >= 0) {
            ::close(m_descriptor);
        }
    }
    WritingProgram(const WritingProgram&) = delete;
    WritingProgram& operator=(const WritingProgram&) = delete;

    bool IsOpen() const { return m_descriptor >= 0; }

    // Records given whole (deletion flag first), written after the last one
    // counted, over the end mark, with a new end mark after them; the count
    // is raised apart, as such a program does it.
    void Append(const std::string& records) const {
        const std::string bytes = records + '\x1A';
        Write(bytes, RecordOffset(Count()));
    }
    void RaiseCount(std::uint32_t by) const { SetCount(Count() + by); }
    void SetCount(std::uint32_t count) const {
        const char bytes[4] = {char(count), char(count >> 8), char(count >> 16), char(count >> 24)};
        Write(std::string(bytes, 4), 4);
    }
    // Bytes written over the file from offset on.
    void Write(const std::string& bytes, std::int64_t offset) const {
        (void)::pwrite(m_descriptor, bytes.data(), bytes.size(), offset);
    }
    // A record's place: past the header, the records before it.
    std::int64_t RecordOffset(std::int64_t record) const {
        return HeaderValue(8, 2) + record * HeaderValue(10, 2);
    }
    std::uint32_t Count() const { return static_cast<std::uint32_t>(HeaderValue(4, 4)); }
    // The file ends at size.
    void CutAt(std::int64_t size) const { (void)::ftruncate(m_descriptor, size); }

private:
    std::int64_t HeaderValue(int at, int length) const {
        unsigned char bytes[4] = {};
        (void)::pread(m_descriptor, bytes, static_cast<std::size_t>(length), at);
        std::int64_t value = 0;
        for (int i = length - 1; i >= 0; --i) {
            value = value << 8 | bytes[i];
        }
        return value;
    }

    int m_descriptor;
};

// The file's modification time set seconds from now (negative: before).
inline void SetModifiedFromNow(const std::string& path, int seconds) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const timespec times[2] = {now, {now.tv_sec + seconds, now.tv_nsec}};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

}  // namespace tabulon::test
