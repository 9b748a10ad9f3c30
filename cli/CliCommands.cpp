/*
 * Binds the words typed on the command line to the functions that carry them out. CliCommands
 * gives one table of entries, each with a name, operand summary, help text, number of operands,
 * flags, function and, for some, a check of the operands. The small functions here serve the
 * classic listing commands: they pick the path and, where there is one, the number or text out of
 * the operands, refuse bad input with a message, and hand the rest to a view function together
 * with the grid.
 */
#include "CheckCommand.h"
#include "CliCommand.h"
#include "ExportCommand.h"
#include "ProfileCommand.h"
#include "RecordsCommand.h"
#include "RepairCommand.h"
#include "SqlCommand.h"
#include "table/LoadTableLayout.h"
#include "views/DisplayCommands.h"
#include "views/GotoRecord.h"
#include "views/Query.h"

namespace tabulon {

namespace {

// In the five classic commands the path is the last operand, so back() finds it whether or not a
// number or text stands before it. At least one operand must be there before these functions are
// called.
bool RunInfo(const Invocation& invocation, Grid& grid, Reporter& reporter) {
    return ListTableInformation(grid, invocation.operands.back(), reporter);
}

bool RunColumns(const Invocation& invocation, Grid& grid, Reporter& reporter) {
    return ListColumnDefinitions(grid, invocation.operands.back(), reporter);
}

bool RunData(const Invocation& invocation, Grid& grid, Reporter& reporter) {
    return ListTableData(grid, invocation.operands.back(), reporter);
}

// The path is checked before the number, as the viewer checks it before its dialog.
bool RunGoto(const Invocation& invocation, Grid& grid, Reporter& reporter) {
    const std::string& path = invocation.operands.back();
    if (!CheckTablePath(path, reporter)) {
        return false;
    }
    // For "goto 5 t.dbf" front() is "5" and back() is "t.dbf". A number that is turned down ends
    // the command before ListRecordsFrom is reached.
    const std::int32_t number = ConvertRecordNumber(invocation.operands.front());
    if (!IsAcceptedRecordNumber(number)) {
        reporter.ShowMessage(kRecordNumberRefusal);
        return false;
    }
    return ListRecordsFrom(grid, path, number, reporter);
}

bool RunQuery(const Invocation& invocation, Grid& grid, Reporter& reporter) {
    const std::string& path = invocation.operands.back();
    if (!CheckTablePath(path, reporter)) {
        return false;
    }
    std::string criteria = invocation.operands.front();
    // Tested as typed, ahead of any conversion, so a refused text costs no opening of the table.
    if (!IsAcceptedCriteria(criteria)) {
        reporter.ShowMessage(kEmptyCriteriaRefusal);
        return false;
    }
    // A UTF-8 text is matched as the bytes the table would hold it in, so
    // the table is opened for its code page first, and read from there.
    Result<ClassicTable> opened = ClassicTable::OpenFile(path);
    if (invocation.options.utf8) {
        // An encoding given in the options wins over the one detected from the opened table.
        const CodePageInfo& codePage = invocation.options.encoding
                                           ? *invocation.options.encoding
                                           : *DetectOpenedCodePage(opened, path).info;
        // A text with a character the code page lacks has no byte form to look for, so it is
        // refused rather than searched for in part.
        std::optional<std::string> encoded = EncodeFromUtf8(criteria, codePage);
        if (!encoded) {
            reporter.ShowMessage(kUnencodableCriteriaRefusal);
            return false;
        }
        criteria = std::move(*encoded);
    }
    // The open result is not tested here: success or failure, it moves into the source, and opened
    // must not be used afterwards.
    return ListMatchingRecords(grid, TableSource(path, std::move(opened)), criteria, reporter);
}

}  // namespace

// The vector is built on the first call and kept for the rest of the program, so callers may hold
// on to the reference and to entries in it.
const std::vector<CliCommand>& CliCommands() {
    static const std::vector<CliCommand> commands = {
        {"info", "TABLE", "the table's header: version, date, records, columns, record length", 1,
         true, RunInfo},
        {"columns", "TABLE", "the column definitions: number, name, type, length, precision", 1,
         true, RunColumns},
        {"data", "TABLE", "the first 1000 records, the last one first, as the viewer lists them", 1,
         true, RunData},
        {"goto", "N TABLE", "25 records from record N on (N 1 or more), the last one first", 2,
         true, RunGoto},
        {"query", "TEXT TABLE",
         "the first 25 records holding TEXT in any letter case, the last one first", 2, true,
         RunQuery},
        {"records", "TABLE",
         "every record of a table of any xBase layout, typed, as JSON lines or CSV", 1, false,
         RunRecords, CheckRecordsOperands},
        {"profile", "TABLE",
         "each column's blanks, distinct values, range, figures and commonest values", 1, false,
         RunProfile, CheckProfileOperands},
        {"values", "TABLE COLUMN",
         "a column's distinct values with their counts and shares, most frequent first", 2, false,
         RunValues, CheckProfileOperands},
        {"check", "TABLE", "what is wrong with a table of any xBase layout, one finding a line", 1,
         false, RunCheck},
        {"repair", "TABLE OUT", "a sound copy of a damaged table at OUT, one line a change made", 2,
         false, RunRepair},
        // export sqlite and pgsql take more tables, and --connect in place of OUT.
        {"export", "FORMAT TABLE OUT",
         "all records into OUT; FORMAT is html (a web page), csv or xlsx", 2, false, RunExport,
         CheckExportOperands, true},
        {"sql", "QUERY PATH...",
         "a SQL query over tables (PATH a table, or a folder of them), as JSON lines or CSV", 1, false,
         RunSql, CheckSqlOperands, true},
    };
    return commands;
}

}  // namespace tabulon
