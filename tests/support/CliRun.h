#pragma once

#include <string>
#include <vector>

namespace tabulon::test {

struct CliResult {
    int status = -1;  // exit status, or -1 when the process did not exit normally
    std::string out;
    std::string err;
};

// Runs tabulon-cli with the arguments and collects what it wrote.
CliResult RunCli(const std::vector<std::string>& arguments);

}  // namespace tabulon::test
