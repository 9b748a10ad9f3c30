#pragma once

#include <cstdio>
#include <string>

namespace tabulon::test {

// What a shell command writes to its standard output.
inline std::string CommandOutput(const std::string& command) {
    std::FILE* pipe = popen(command.c_str(), "r");
    std::string text;
    char chunk[4096];
    for (std::size_t got; pipe && (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) {
        text.append(chunk, got);
    }
    if (pipe) {
        pclose(pipe);
    }
    return text;
}

}  // namespace tabulon::test
