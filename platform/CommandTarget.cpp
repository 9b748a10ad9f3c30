/*
 * Finds and runs the handler for a command id. A handler for the single id goes before a range
 * containing it, and mapping the same id or first id again replaces the earlier handler.
 */
#include "CommandTarget.h"

#include <utility>

namespace tabulon::platform {

void CommandTarget::MapCommand(unsigned id, std::function<void()> handler) {
    m_commands[id] = std::move(handler);
}

void CommandTarget::MapCommandRange(unsigned first, unsigned last,
                                    std::function<void(unsigned)> handler) {
    m_ranges[first] = Range{last, std::move(handler)};
}

const CommandTarget::Range* CommandTarget::FindRange(unsigned id) const {
    // Only the last range starting at or before id is tried, so ranges must not overlap. With 10
    // to 19 and 30 to 39, id 25 finds the first range and fails on its end.
    auto next = m_ranges.upper_bound(id);
    if (next == m_ranges.begin()) {
        return nullptr;
    }
    const Range& range = std::prev(next)->second;
    return id <= range.last ? &range : nullptr;
}

bool CommandTarget::HasHandler(unsigned id) const {
    return m_commands.count(id) != 0 || FindRange(id) != nullptr;
}

bool CommandTarget::OnCmdMsg(unsigned id) {
    if (auto command = m_commands.find(id); command != m_commands.end()) {
        command->second();
        return true;
    }
    if (const Range* range = FindRange(id)) {
        range->handler(id);
        return true;
    }
    return false;
}

}  // namespace tabulon::platform
