#include "WriteBehind.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace tabulon::writers {

namespace {

// Large enough that starting its write-back costs nothing next to writing
// it, small enough that little is left for the fsync.
constexpr std::int64_t kStretchBytes = 4 << 20;

}  // namespace

bool WriteBehind::Write(std::string_view bytes) {
    while (!bytes.empty() && !m_failed) {
        const ssize_t written = write(m_descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            m_failed = true;
            break;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
        m_written += written;
    }
    // Only a start: the fsync before the file is put in place still waits for
    // every byte and reports any failure, so this one's outcome is not needed.
    if (!m_failed && m_written - m_startedTo >= kStretchBytes) {
        sync_file_range(m_descriptor, m_startedTo, m_written - m_startedTo, SYNC_FILE_RANGE_WRITE);
        m_startedTo = m_written;
    }
    return !m_failed;
}

}  // namespace tabulon::writers
