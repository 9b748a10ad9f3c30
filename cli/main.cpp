// tabulon-cli: the viewer's display commands for scripts and terminals. Each
// runs the same command as the desktop program over a grid and prints it.

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "CliCommand.h"
#include "GridPrinter.h"
#include "SortOption.h"
#include "SortRows.h"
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
        "goto takes N as the viewer's Goto box does: leading blanks, a sign and the\n"
        "digits up to the first other character (12abc is 12). Records count from 0;\n"
        "an N below 1 is refused with \"Enter a number larger than 0.\" and exit 1.\n"
        "query matches TEXT as the bytes given, a to z in either case, against each\n"
        "record's deletion flag and fields run together; an empty TEXT is refused\n"
        "with \"Sorry! you must enter search criteria\" and exit 1.\n"
        "Put -- before an operand that begins with a dash.\n\n"
        "Options:\n"
        "  --sort COLUMN[:desc]   sort the listing once on the zero-based COLUMN, as a\n"
        "                         click on its header does: ascending, or descending\n"
        "                         with :desc (0 is RecNo in the record listings)\n"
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
    std::optional<tabulon::SortOption> sort;
    bool operandsOnly = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (!operandsOnly && argument == "--help") {
            PrintUsage(stdout);
            return 0;
        }
        if (!operandsOnly && argument == "--") {
            operandsOnly = true;
        } else if (!operandsOnly && (argument == "--sort" || argument.rfind("--sort=", 0) == 0)) {
            if (sort) {
                return UsageError("--sort is given more than once");
            }
            if (argument == "--sort" && i + 1 == argc) {
                return UsageError("--sort needs COLUMN[:desc]");
            }
            const std::string value = argument == "--sort" ? argv[++i] : argument.substr(7);
            sort = tabulon::ParseSortOption(value);
            if (!sort) {
                return UsageError("--sort takes COLUMN[:desc], not " + value);
            }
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
    if (sort) {
        if (sort->column >= grid.ColumnCount()) {
            return UsageError("--sort " + std::to_string(sort->column) + ": the listing has " +
                              std::to_string(grid.ColumnCount()) + " columns");
        }
        tabulon::SortRows(grid, sort->column, sort->ascending ? 1 : 0, 0, -1, reporter);
    }
    // A command that fills no grid, such as export, prints nothing.
    if (grid.ColumnCount() > 0) {
        tabulon::PrintGrid(grid, stdout);
    }
    return std::fflush(stdout) == 0 ? 0 : kExitFailed;
}
