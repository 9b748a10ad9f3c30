#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "TempFolder.h"

namespace tabulon::test {

struct CliResult {
    int status = -1;  // exit status, or -1 when the process did not exit normally
    std::string out;
    std::string err;
};

// Runs tabulon-cli with the arguments and collects what it wrote.
CliResult RunCli(const std::vector<std::string>& arguments);

// tabulon-cli running while a test acts on it: its standard output goes to
// the descriptor given (a file, a device, a pipe), its standard error is
// collected. Killed and waited for at the end, if it still runs.
class CliProcess {
public:
    CliProcess(const std::vector<std::string>& arguments, int out);
    ~CliProcess();
    CliProcess(const CliProcess&) = delete;
    CliProcess& operator=(const CliProcess&) = delete;

    pid_t Pid() const { return m_pid; }
    // Whether it has ended, without waiting for it.
    bool Ended();
    // Waits for it to end; the status as waitpid gives it.
    int Wait();
    std::string Err() const { return ReadFileBytes(m_errPath); }

private:
    TempFolder m_folder;
    std::string m_errPath;
    pid_t m_pid = -1;
    bool m_ended = false;
    int m_status = -1;
};

// What the process wrote to a descriptor, with its exit status, once it ended.
CliResult RunCliWithOutput(const std::vector<std::string>& arguments, int out);

}  // namespace tabulon::test
