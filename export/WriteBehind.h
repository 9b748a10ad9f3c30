#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tabulon::writers {

// Writes a file from its start, in order, and has the system start writing
// each finished stretch to the disk as the writing goes on, so the fsync that
// makes the finished file durable has little left to wait for.
class WriteBehind {
public:
    explicit WriteBehind(int descriptor) : m_descriptor(descriptor) {}

    // Writes every byte; after a failure nothing more is written (the export
    // has failed and its file will be discarded). False once any write failed.
    bool Write(std::string_view bytes);
    bool Failed() const { return m_failed; }

private:
    int m_descriptor;
    std::int64_t m_written = 0;
    std::int64_t m_startedTo = 0;  // write-back started for the bytes before
    bool m_failed = false;
};

}  // namespace tabulon::writers
