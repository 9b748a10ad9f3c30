#pragma once

#include "table/Reporter.h"

namespace tabulon {

// Prints each message to standard error as the message box would show it, on
// lines of its own; there is no cursor to wait with.
class StderrReporter : public Reporter {
public:
    void ShowMessage(const std::string& text) override;
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
};

}  // namespace tabulon
