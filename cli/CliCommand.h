#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "SortOption.h"
#include "WhereOption.h"
#include "table/CodePage.h"
#include "table/Reporter.h"
#include "views/Grid.h"

namespace tabulon {

// The options, which apply to whichever command they suit.
struct CliOptions {
    std::optional<SortOption> sort;
    // The code page the table's texts are read in where characters are
    // needed; none means the table's own, as detected.
    const CodePageInfo* encoding = nullptr;
    // --encoding auto: the code page the texts tell, where the table names none.
    bool guessEncoding = false;
    // The listing decoded into UTF-8 for the terminal, and a query text taken
    // as UTF-8 and encoded into the table's code page.
    bool utf8 = false;
    // The rows of records' output, counting from 0, and its form.
    std::optional<std::int64_t> from;
    std::optional<std::int64_t> count;
    std::optional<std::string> format;
    // records: the conditions every record printed meets, the field the
    // records are sorted on (FIELD[:desc]), and whether deleted records are
    // left out.
    std::vector<WhereOption> where;
    std::optional<std::string> fieldSort;
    bool noDeleted = false;
    // sql and the exports into databases: the deleted records too, each
    // table with a hidden _deleted column.
    bool withDeleted = false;
    // sql: the tables' CREATE TABLE statements in place of a query's rows.
    bool schema = false;
    // export pgsql: the schema the tables are made in (--schema NAME), whether a
    // table already there is dropped first, and the server they are loaded
    // into in place of a script (--connect CONNINFO).
    std::optional<std::string> pgSchema;
    bool replaceTables = false;
    std::optional<std::string> connect;
    // sql --table NAME=PATH: tables named as given, not after their files.
    std::vector<std::pair<std::string, std::string>> tables;
    // profile: the one column profiled (every one by default); profile and
    // values: how many of the most frequent values are shown, and the
    // megabytes the exact counts may take.
    std::optional<std::string> column;
    std::optional<std::int64_t> top;
    std::optional<std::int64_t> budget;
    // records --columns: the fields written, in this order.
    std::vector<std::string> columns;
};

// What the command line asked for, once parsed.
struct Invocation {
    std::string command;
    std::vector<std::string> operands;  // the command's own, the table path last
    CliOptions options;
};

// One subcommand: its name, how it is called, and what it runs. A command
// that lists fills the grid, which is printed after it; run returns false on
// failure. checkOperands, where given, names what is wrong with the operands
// before anything runs, or gives nothing.
struct CliCommand {
    const char* name;
    const char* operandsUsage;
    const char* summary;
    std::size_t operandCount;
    bool lists;
    bool (*run)(const Invocation& invocation, Grid& grid, Reporter& reporter);
    std::optional<std::string> (*checkOperands)(const Invocation& invocation) = nullptr;
    // operandCount is the fewest it takes; it takes any number more.
    bool moreOperands = false;
};

const std::vector<CliCommand>& CliCommands();

}  // namespace tabulon
