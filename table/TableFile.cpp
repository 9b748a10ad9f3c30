/*
 * Owns a file descriptor for a table file and does the raw reading and writing on descriptors.
 * Ownership moves but is never copied, with -1 standing for no file. ReadAt and WriteAll take a
 * bare descriptor, loop until the size is met and retry calls that a signal interrupted.
 */
#include "TableFile.h"

#include <fcntl.h>
#include <sys/stat.h>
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

// Closes the descriptor held so far before taking the other's; the self check keeps a file moved
// onto itself open.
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

// Opened without blocking, as the open of a named pipe would wait for a
// writer; the reads that follow block again as those of any file.
TableFile TableFile::OpenRegular(const char* path) {
    TableFile file(open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat status;
    // fstat asks about the file already opened, not the path again. Each early return lets file
    // go, which closes the descriptor.
    if (!file.IsOpen() || fstat(file.m_descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        return TableFile();
    }
    const int flags = fcntl(file.m_descriptor, F_GETFL);
    if (flags < 0 || fcntl(file.m_descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        return TableFile();
    }
    return file;
}

ReadOutcome ReadAt(int descriptor, void* into, std::size_t size, std::int64_t offset) {
    char* at = static_cast<char*>(into);
    std::size_t done = 0;
    while (done < size) {
        // pread leaves the shared file position alone. If 60 of 100 bytes arrive, the next turn
        // asks for 40 at offset + 60.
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

bool WriteAll(int descriptor, const void* bytes, std::size_t size) {
    const char* at = static_cast<const char*>(bytes);
    while (size > 0) {
        const ssize_t wrote = write(descriptor, at, size);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        // A write of zero bytes counts as failure too, or the loop might never end.
        if (wrote <= 0) {
            return false;
        }
        at += wrote;
        size -= static_cast<std::size_t>(wrote);
    }
    return true;
}

}  // namespace tabulon
