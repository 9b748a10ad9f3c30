#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "table/Reporter.h"

namespace tabulon::fuzz {

// The fuzzer's bytes as a file the commands can open by path, held in memory.
class FuzzFile {
public:
    FuzzFile(const std::uint8_t* data, std::size_t size) : m_fd(memfd_create("table.dbf", 0)) {
        for (std::size_t done = 0; m_fd >= 0 && done < size;) {
            const ssize_t wrote = write(m_fd, data + done, size - done);
            if (wrote <= 0) {
                break;
            }
            done += static_cast<std::size_t>(wrote);
        }
        m_path = "/proc/self/fd/" + std::to_string(m_fd);
    }
    ~FuzzFile() {
        if (m_fd >= 0) {
            close(m_fd);
        }
    }
    FuzzFile(const FuzzFile&) = delete;
    FuzzFile& operator=(const FuzzFile&) = delete;

    const std::string& path() const { return m_path; }

private:
    int m_fd;
    std::string m_path;
};

// Messages go nowhere, but the wait cursor must balance.
class SilentReporter : public Reporter {
public:
    ~SilentReporter() override {
        if (m_depth != 0) {
            __builtin_trap();
        }
    }
    void ShowMessage(const std::string&) override {}
    void BeginWaitCursor() override { ++m_depth; }
    void EndWaitCursor() override { --m_depth; }

private:
    int m_depth = 0;
};

}  // namespace tabulon::fuzz
