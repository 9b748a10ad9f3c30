#pragma once

#include "table/Reporter.h"

namespace tabulon::platform {

// The core's reports as message boxes, its wait cursor as the application's
// override cursor. Begin and end pair up; an end without a begin is ignored,
// and a wait cursor still on when the reporter goes is taken off.
class MessageBoxReporter : public Reporter {
public:
    MessageBoxReporter() = default;
    ~MessageBoxReporter() override;
    MessageBoxReporter(const MessageBoxReporter&) = delete;
    MessageBoxReporter& operator=(const MessageBoxReporter&) = delete;

    // Table bytes and paths are in the local 8-bit encoding, as the file
    // system gave them.
    void ShowMessage(const std::string& text) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;

private:
    int m_waitDepth = 0;
};

}  // namespace tabulon::platform
