#pragma once

#include <string>

namespace tabulon {

// How the core reaches the user: a modal message with an OK button, and the
// wait cursor. The desktop program shows message boxes; the command-line tool
// prints to standard error; tests record.
class Reporter {
public:
    virtual ~Reporter() = default;
    virtual void ShowMessage(const std::string& text) = 0;
    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;
};

// Keeps the wait cursor on for its scope, so it is turned off on every way out.
class WaitCursor {
public:
    explicit WaitCursor(Reporter& reporter) : m_reporter(reporter) { m_reporter.BeginWaitCursor(); }
    ~WaitCursor() { m_reporter.EndWaitCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    Reporter& m_reporter;
};

}  // namespace tabulon
