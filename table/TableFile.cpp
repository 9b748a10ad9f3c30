#include "TableFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace tabulon {

TableFile::~TableFile() {
    if (m_descriptor >= 0) {
        close(m_descriptor);
    }
}

TableFile::TableFile(TableFile&& other) noexcept
    : m_descriptor(std::exchange(other.m_descriptor, -1)) {}

TableFile& TableFile::operator=(TableFile&& other) noexcept {
    if (this != &other) {
        if (m_descriptor >= 0) {
            close(m_descriptor);
        }
        m_descriptor = std::exchange(other.m_descriptor, -1);
    }
    return *this;
}

TableFile TableFile::Open(const char* path) {
    return TableFile(open(path, O_RDONLY | O_CLOEXEC));
}

ReadOutcome ReadAt(int descriptor, void* into, std::size_t size, std::int64_t offset) {
    char* at = static_cast<char*>(into);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = pread(descriptor, at + done, size - done, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return {ReadEnd::Failed, done};
        }
        if (got == 0) {
            return {ReadEnd::EndOfFile, done};
        }
        done += static_cast<std::size_t>(got);
        offset += got;
    }
    return {ReadEnd::Whole, done};
}

}  // namespace tabulon
