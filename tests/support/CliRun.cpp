/*
 * Runs the command-line program as a child process and collects its exit status and output. The
 * constructor starts it, with standard output on a descriptor of the caller's and errors in a
 * file; the process is then polled or waited for, and is killed if still running when its object
 * goes. The two functions at the end do all this in one call.
 */
#include "CliRun.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace tabulon::test {

CliProcess::CliProcess(const std::vector<std::string>& arguments, int out)
    : m_errPath(m_folder.path() + "/err") {
    std::vector<std::string> words{TABULON_CLI};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // These point into words, which must not change until the spawn.
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out, 1);
    posix_spawn_file_actions_addopen(&actions, 2, m_errPath.c_str(), O_WRONLY | O_CREAT, 0600);
    // The process starts as from a terminal, whatever signals the test runner
    // ignores or blocks (a runner in the background ignores SIGINT).
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);
    // An ignored signal stays ignored in a new program unless reset here. The empty mask was
    // copied above, so the set can be reused.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
        sigaddset(&signals, signal);
    }
    posix_spawnattr_setsigdefault(&attributes, &signals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    if (posix_spawn(&m_pid, argv[0], &actions, &attributes, argv.data(), environ) != 0) {
        m_pid = -1;
        // Keeps the destructor from calling kill with -1, which would signal every process it may.
        m_ended = true;
    }
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
}

CliProcess::~CliProcess() {
    if (!m_ended) {
        kill(m_pid, SIGKILL);
        Wait();
    }
}

bool CliProcess::Ended() {
    // WNOHANG gives 0 while the process runs. Once collected, it cannot be waited for again, hence
    // m_ended.
    if (!m_ended && waitpid(m_pid, &m_status, WNOHANG) == m_pid) {
        m_ended = true;
    }
    return m_ended;
}

int CliProcess::Wait() {
    if (!m_ended) {
        while (waitpid(m_pid, &m_status, 0) < 0 && errno == EINTR) {
        }
        m_ended = true;
    }
    return m_status;
}

CliResult RunCliWithOutput(const std::vector<std::string>& arguments, int out) {
    CliProcess process(arguments, out);
    const int status = process.Wait();
    CliResult result;
    // A process ended by a signal has no exit code and gives -1.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.err = process.Err();
    return result;
}

CliResult RunCli(const std::vector<std::string>& arguments) {
    TempFolder folder;
    // A file, unlike a pipe, cannot fill up and block the process while nobody reads.
    const std::string outPath = folder.path() + "/out";
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    CliResult result = RunCliWithOutput(arguments, out);
    close(out);
    result.out = ReadFileBytes(outPath);
    return result;
}

}  // namespace tabulon::test
