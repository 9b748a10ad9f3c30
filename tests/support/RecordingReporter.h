#pragma once

#include <string>
#include <vector>

#include "table/Reporter.h"

namespace tabulon::test {

// Keeps every message, and tracks the wait cursor: how deep it is now, and
// whether a message was shown under it.
class RecordingReporter : public Reporter {
public:
    void ShowMessage(const std::string& text) override {
        messages.push_back(text);
        messagesUnderWaitCursor.push_back(waitDepth > 0);
    }
    void BeginWaitCursor() override {
        ++waitDepth;
        ++waitCount;
    }
    void EndWaitCursor() override { --waitDepth; }

    std::vector<std::string> messages;
    std::vector<bool> messagesUnderWaitCursor;
    int waitDepth = 0;
    int waitCount = 0;
};

}  // namespace tabulon::test
