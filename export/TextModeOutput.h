#pragma once

#include <string_view>
#include <vector>

namespace tabulon::writers {

// Buffered output to a file descriptor that writes as a text-mode stream
// does: every line-feed byte goes out as carriage return plus line feed, one
// inside a table's text included.
class TextModeOutput {
public:
    explicit TextModeOutput(int descriptor);

    void Write(std::string_view text);
    // Writes out what is buffered. False if this or any earlier write failed.
    bool Flush();

private:
    void WriteOut(const char* bytes, std::size_t size);

    int m_descriptor;
    std::vector<char> m_buffer;
    std::size_t m_used = 0;
    bool m_failed = false;
};

}  // namespace tabulon::writers
