/*
 * Asks the targets in list order and stops at the first match: CanRoute only looks for a handler,
 * while Route runs it.
 */
#include "CommandRouter.h"

namespace tabulon::platform {

bool CommandRouter::CanRoute(unsigned id) const {
    for (const CommandTarget* target : m_targets) {
        if (target->HasHandler(id)) {
            return true;
        }
    }
    return false;
}

bool CommandRouter::Route(unsigned id) const {
    for (CommandTarget* target : m_targets) {
        if (target->OnCmdMsg(id)) {
            return true;
        }
    }
    return false;
}

}  // namespace tabulon::platform
