#pragma once

#include <cstring>
#include <string_view>
#include <vector>

namespace tabulon::writers {

// Buffered output to a file descriptor that writes as a text-mode stream
// does: every line-feed byte goes out as carriage return plus line feed, one
// inside a table's text included.
class TextModeOutput {
public:
    explicit TextModeOutput(int descriptor);

    void Write(std::string_view text) { Write(text, '\n'); }
    // As Write, with every byte equal to doubled written twice (a quotation
    // mark inside a quoted item, say); a line feed is never doubled.
    void Write(std::string_view text, char doubled);
    // A fixed piece of the format, which holds no line feed: copied as it is.
    void WriteLiteral(std::string_view piece) {
        if (piece.size() <= m_buffer.size() - m_used) {
            std::memcpy(m_buffer.data() + m_used, piece.data(), piece.size());
            m_used += piece.size();
        } else {
            Write(piece);
        }
    }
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
