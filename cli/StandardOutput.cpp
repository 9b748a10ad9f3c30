/*
 * Sends output through the C stdout stream and remembers the first failure. Each write clears
 * errno beforehand, so that Fail records the cause of this write and not a stale value; from then
 * on every call returns false untried. The last function compares the open descriptor with a
 * table's own files.
 */
#include "StandardOutput.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "CommandFailure.h"
#include "export/OutputGuard.h"

namespace tabulon {

bool StandardOutput::Fail() {
    // A stream that failed without a system error has no more specific reason.
    m_errno = errno != 0 ? errno : EIO;
    return false;
}

bool StandardOutput::Write(std::string_view bytes) {
    if (Failed()) {
        return false;
    }
    errno = 0;
    return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() || Fail();
}

// The piece is emptied even when the write failed, so a caller's buffer cannot grow after an
// error.
bool StandardOutput::WritePiece(std::string& bytes) {
    const bool written = Write(bytes);
    bytes.clear();
    return written;
}

bool StandardOutput::Put(char c) {
    if (Failed()) {
        return false;
    }
    errno = 0;
    return std::fputc(c, stdout) != EOF || Fail();
}

bool StandardOutput::Flush() {
    if (Failed()) {
        return false;
    }
    errno = 0;
    return std::fflush(stdout) == 0 || Fail();
}

std::string StandardOutput::FailureMessage() const {
    return CommandFailure("standard output", std::strerror(m_errno));
}

std::optional<std::string> OutputOntoTable(const std::string& tablePath) {
    struct stat out;
    // Only a regular file can match, so a terminal, a pipe or a closed descriptor gives no
    // message.
    if (fstat(STDOUT_FILENO, &out) != 0 || !S_ISREG(out.st_mode) ||
        !writers::IsTableOrCompanion(tablePath, out)) {
        return std::nullopt;
    }
    return CommandFailure("standard output", writers::kOutputIsTableReason);
}

}  // namespace tabulon
