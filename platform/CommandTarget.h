#pragma once

#include <functional>
#include <map>

namespace tabulon::platform {

// Something that handles command ids: the view, the document, the frame or
// the application. Each fills its own command map when it is constructed.
class CommandTarget {
public:
    virtual ~CommandTarget() = default;

    bool HasHandler(unsigned id) const;
    // Runs the handler of id; false when this target has none.
    bool OnCmdMsg(unsigned id);

protected:
    void MapCommand(unsigned id, std::function<void()> handler);
    // One handler for the ids first to last, given the id that arrived.
    void MapCommandRange(unsigned first, unsigned last, std::function<void(unsigned)> handler);

private:
    struct Range {
        unsigned last;
        std::function<void(unsigned)> handler;
    };

    const Range* FindRange(unsigned id) const;

    std::map<unsigned, std::function<void()>> m_commands;
    std::map<unsigned, Range> m_ranges;  // by first id
};

}  // namespace tabulon::platform
