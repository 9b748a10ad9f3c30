#include "TextModeOutput.h"

#include <algorithm>
#include <cstdint>

namespace tabulon::writers {

namespace {

constexpr std::size_t kBufferSize = 1 << 16;

constexpr std::uint64_t kOnes = 0x0101010101010101u;
constexpr std::uint64_t kHighBits = 0x8080808080808080u;

// Whether any of the eight bytes of word is byte.
bool HoldsByte(std::uint64_t word, char byte) {
    const std::uint64_t x = word ^ (kOnes * static_cast<unsigned char>(byte));
    return ((x - kOnes) & ~x & kHighBits) != 0;
}

}  // namespace

TextModeOutput::TextModeOutput(int descriptor) : m_file(descriptor), m_buffer(kBufferSize) {}

TextModeOutput::TextModeOutput() : m_buffer(kBufferSize) {}

// One pass per piece, with room for every byte to double, eight bytes at a
// time while they hold neither a line feed nor doubled. In memory the room is
// made first, so the pass is one.
void TextModeOutput::Write(std::string_view text, char doubled) {
    if (!m_file && m_buffer.size() - m_used < 2 * text.size()) {
        m_buffer.resize(std::max(2 * m_buffer.size(), m_used + 2 * text.size()));
    }
    while (!text.empty()) {
        const std::size_t room = (m_buffer.size() - m_used) / 2;
        if (room == 0) {
            Flush();
            continue;
        }
        const std::string_view part = text.substr(0, room);
        const char* in = part.data();
        const char* const end = in + part.size();
        char* out = m_buffer.data() + m_used;
        while (in != end) {
            std::uint64_t word;
            if (end - in >= 8 && (std::memcpy(&word, in, 8), !HoldsByte(word, '\n')) &&
                !HoldsByte(word, doubled)) {
                std::memcpy(out, &word, 8);
                in += 8;
                out += 8;
                continue;
            }
            const char c = *in++;
            if (c == '\n') {
                *out++ = '\r';
            } else if (c == doubled) {
                *out++ = c;
            }
            *out++ = c;
        }
        m_used = static_cast<std::size_t>(out - m_buffer.data());
        text.remove_prefix(part.size());
    }
}

bool TextModeOutput::Flush() {
    if (!m_file) {
        return true;
    }
    m_file->Write(std::string_view(m_buffer.data(), m_used));
    m_used = 0;
    return !m_file->Failed();
}

}  // namespace tabulon::writers
