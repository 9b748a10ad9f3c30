#pragma once

#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "WriteBehind.h"

namespace tabulon::writers {

// Buffered output that writes as a text-mode stream does: every line-feed
// byte goes out as carriage return plus line feed, one inside a table's text
// included. It goes to a file, or stays in memory (a chunk of an export
// formatted apart from the others, say) until taken.
class TextModeOutput {
public:
    // Written to the file at descriptor, from its start.
    explicit TextModeOutput(int descriptor);
    // Kept in memory, the storage growing as needed.
    TextModeOutput();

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
    // Writes out what is buffered (in memory, nothing). False if this or any
    // earlier write failed.
    bool Flush();

    // In memory: the bytes written since the last Clear, to read or change
    // in place.
    char* Data() { return m_buffer.data(); }
    std::size_t Size() const { return m_used; }
    void Clear() { m_used = 0; }

private:
    std::optional<WriteBehind> m_file;
    std::vector<char> m_buffer;
    std::size_t m_used = 0;
};

}  // namespace tabulon::writers
