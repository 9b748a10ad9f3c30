#pragma once

#include <initializer_list>
#include <vector>

#include "CommandTarget.h"

namespace tabulon::platform {

// Passes a command id to its targets in a fixed order (view, document, frame,
// application); the first that has a handler for the id runs it. A command
// nobody handles does nothing, and its menu items and buttons are disabled.
class CommandRouter {
public:
    CommandRouter() = default;
    CommandRouter(std::initializer_list<CommandTarget*> targets) : m_targets(targets) {}

    bool CanRoute(unsigned id) const;
    bool Route(unsigned id) const;

private:
    std::vector<CommandTarget*> m_targets;
};

}  // namespace tabulon::platform
