#include "TextModeOutput.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tabulon::writers {

namespace {

constexpr std::size_t kBufferSize = 1 << 16;

}  // namespace

TextModeOutput::TextModeOutput(int descriptor) : m_descriptor(descriptor), m_buffer(kBufferSize) {}

void TextModeOutput::Write(std::string_view text) {
    while (!text.empty()) {
        const void* lineFeed = std::memchr(text.data(), '\n', text.size());
        if (!lineFeed) {
            Put(text.data(), text.size());
            return;
        }
        const std::size_t before = static_cast<const char*>(lineFeed) - text.data();
        Put(text.data(), before);
        Put("\r\n", 2);
        text.remove_prefix(before + 1);
    }
}

bool TextModeOutput::Flush() {
    WriteOut(m_buffer.data(), m_used);
    m_used = 0;
    return !m_failed;
}

void TextModeOutput::Put(const char* bytes, std::size_t size) {
    if (size > m_buffer.size() - m_used) {
        Flush();
        if (size > m_buffer.size()) {
            WriteOut(bytes, size);
            return;
        }
    }
    std::memcpy(m_buffer.data() + m_used, bytes, size);
    m_used += size;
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
