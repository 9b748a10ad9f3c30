#include "TextModeOutput.h"

#include <unistd.h>

#include <cerrno>

namespace tabulon::writers {

namespace {

constexpr std::size_t kBufferSize = 1 << 16;

}  // namespace

TextModeOutput::TextModeOutput(int descriptor) : m_descriptor(descriptor), m_buffer(kBufferSize) {}

// One pass per piece, with room for every byte to double: the pieces are
// short, so this beats searching each for line feeds.
void TextModeOutput::Write(std::string_view text, char doubled) {
    while (!text.empty()) {
        const std::size_t room = (m_buffer.size() - m_used) / 2;
        if (room == 0) {
            Flush();
            continue;
        }
        const std::string_view part = text.substr(0, room);
        char* out = m_buffer.data() + m_used;
        for (const char c : part) {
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
    WriteOut(m_buffer.data(), m_used);
    m_used = 0;
    return !m_failed;
}

// After a failure nothing more is written: the export has failed and its file
// will be discarded.
void TextModeOutput::WriteOut(const char* bytes, std::size_t size) {
    while (size > 0 && !m_failed) {
        const ssize_t written = write(m_descriptor, bytes, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            m_failed = true;
            return;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
}

}  // namespace tabulon::writers
