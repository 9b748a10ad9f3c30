// tabulon-cli: the viewer's display commands for scripts and terminals. Each
// runs the same command as the desktop program over a grid and prints it.

#include <cstdio>
#include <cstring>
#include <string>

#include "CliCommand.h"
#include "GridPrinter.h"
#include "StderrReporter.h"

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

void PrintUsage(std::FILE* out) {
    std::fputs("Usage: tabulon-cli COMMAND OPERANDS...\n\nCommands:\n", out);
    for (const tabulon::CliCommand& command : tabulon::CliCommands()) {
        std::string call = std::string(command.name) + " " + command.operandsUsage;
        std::fprintf(out, "  %-22s %s\n", call.c_str(), command.summary);
    }
    std::fputs(
        "\nThe listing goes to standard output: a line of headings, then the rows from\n"
        "top to bottom, cells separated by a tab, the table's bytes as they are.\n"
        "Messages go to standard error. Exit status: 0 done, 1 the command failed,\n"
        "2 usage error.\n\n"
        "Options:\n"
        "  --help                 show this text\n",
        out);
}

int UsageError(const std::string& why) {
    std::fprintf(stderr, "tabulon-cli: %s\n\n", why.c_str());
    PrintUsage(stderr);
    return kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
    tabulon::Invocation invocation;
    bool operandsOnly = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (!operandsOnly && argument == "--help") {
            PrintUsage(stdout);
            return 0;
        }
        if (!operandsOnly && argument == "--") {
            operandsOnly = true;
        } else if (!operandsOnly && argument.size() > 1 && argument[0] == '-') {
            return UsageError("unknown option " + argument);
        } else if (invocation.command.empty()) {
            invocation.command = argument;
        } else {
            invocation.operands.push_back(argument);
        }
    }
    if (invocation.command.empty()) {
        return UsageError("no command given");
    }
    const tabulon::CliCommand* chosen = nullptr;
    for (const tabulon::CliCommand& command : tabulon::CliCommands()) {
        if (invocation.command == command.name) {
            chosen = &command;
        }
    }
    if (!chosen) {
        return UsageError("unknown command " + invocation.command);
    }
    if (invocation.operands.size() != chosen->operandCount) {
        return UsageError(std::string(chosen->name) + " takes " + chosen->operandsUsage);
    }

    tabulon::Grid grid;
    tabulon::StderrReporter reporter;
    if (!chosen->run(invocation, grid, reporter)) {
        return kExitFailed;
    }
    tabulon::PrintGrid(grid, stdout);
    return std::fflush(stdout) == 0 ? 0 : kExitFailed;
}
