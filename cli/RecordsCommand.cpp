/*
 * Lists a table's records on standard output, chosen by field conditions, deletion mark and range,
 * in file order or sorted on one field. One resolver turns the options into a query of column
 * pointers, filter and sort; the operand check runs it only for its refusal, and the command runs
 * it again on the table it opened itself. Unsorted rows go out through WriteRecordRows after the
 * heading; sorted ones are ordered completely first, then cut to the range and printed one by one.
 * Write failures from both paths meet in one check at the end, followed by the check that the
 * table kept its length while read.
 */
#include "RecordsCommand.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "CommandFailure.h"
#include "FieldNames.h"
#include "TextsCodePage.h"
#include "RecordPieces.h"
#include "StandardOutput.h"
#include "export/RecordRows.h"
#include "records/ListedRecordReader.h"
#include "records/RowFilter.h"
#include "records/RowsController.h"
#include "table/Table.h"

namespace tabulon {

namespace {

// Output leaves in pieces of about this size: large enough that writing costs
// little, small enough that memory stays flat.
constexpr std::size_t kOutputPiece = 1 << 20;


// What records was asked beyond the whole table, as the browse window asks
// it: a filter, and a column to sort on.
struct RecordQuery {
    // Empty when there is no condition and deleted records are wanted too; every record then
    // counts as a row.
    std::optional<records::RowFilter> filter;
    // Null leaves the records in file order. Like the pointers in columns, it points into the
    // table the query was resolved for and must not outlive it.
    const Column* sortColumn = nullptr;
    bool ascending = true;
    std::vector<const Column*> columns;  // written, in this order
};

// The query the options ask of the table; none when it cannot be asked of
// this table, and why then says why.
std::optional<RecordQuery> ResolveQuery(const CliOptions& options, const Table& table,
                                        const CodePageInfo& codePage, std::string& why) {
    const TextDecoder decoder(codePage);
    RecordQuery query;
    // The order given is the order written, and a name given twice is written twice.
    for (const std::string& name : options.columns) {
        const Column* column = FieldNamed(table, decoder, name);
        if (!column) {
            why = "--columns " + name + ": " + NoSuchField(table, decoder, name);
            return std::nullopt;
        }
        query.columns.push_back(column);
    }
    if (options.columns.empty()) {
        for (const Column& column : table.Columns()) {
            if (!column.hidden) {
                query.columns.push_back(&column);
            }
        }
    }
    // Conditions are gathered first and checked together: RowFilter::Make may still refuse them,
    // and its reason becomes why.
    std::vector<records::Condition> conditions;
    for (const WhereOption& where : options.where) {
        const Column* column = FieldNamed(table, decoder, where.field);
        if (!column) {
            why = "--where " + where.field + ": " + NoSuchField(table, decoder, where.field);
            return std::nullopt;
        }
        conditions.push_back({column, where.kind, where.value, false, where.members});
    }
    // --no-deleted alone also makes a filter, one without conditions. With neither, the filter
    // stays empty, which lets WriteRecordRows scan just the records asked for instead of counting
    // matches from the first record.
    if (!conditions.empty() || options.noDeleted) {
        std::string refused;
        query.filter = records::RowFilter::Make(table, std::move(conditions), !options.noDeleted,
                                               codePage, &refused);
        if (!query.filter) {
            why = refused;
            return std::nullopt;
        }
    }
    if (options.fieldSort) {
        constexpr std::string_view kDescending = ":desc";
        std::string field = *options.fieldSort;
        // The suffix is cut only when something stands before it: "NAME:desc" sorts NAME
        // descending, while a bare ":desc" is looked up as a field name.
        if (field.size() > kDescending.size() &&
            field.compare(field.size() - kDescending.size(), kDescending.size(), kDescending) ==
                0) {
            field.resize(field.size() - kDescending.size());
            query.ascending = false;
        }
        query.sortColumn = FieldNamed(table, decoder, field);
        if (!query.sortColumn) {
            why = "--sort " + field + ": " + NoSuchField(table, decoder, field);
            return std::nullopt;
        }
    }
    return query;
}

// Row range and format are not asked here, as they need nothing from the table's fields; the
// operand check can then spare itself opening the table.
bool AsksQuery(const CliOptions& options) {
    return !options.where.empty() || options.fieldSort || options.noDeleted ||
           !options.columns.empty();
}

}  // namespace

std::optional<std::string> CheckRecordsOperands(const Invocation& invocation) {
    if (!AsksQuery(invocation.options)) {
        return std::nullopt;
    }
    // A table that does not open is the command's failure, told when it runs.
    Result<Table> opened = Table::Open(invocation.operands.back());
    std::string why;
    if (!opened ||
        ResolveQuery(invocation.options, *opened, TextsCodePage(invocation.options, *opened, nullptr), why)) {
        return std::nullopt;
    }
    // Reached only when the table opened and the query was refused, so why has been filled.
    return why;
}

bool RunRecords(const Invocation& invocation, Grid&, Reporter& reporter) {
    const std::string& path = invocation.operands.back();
    std::optional<Table> opened = OpenCommandTable(path, reporter);
    if (!opened) {
        return false;
    }
    // The table is moved to its lasting place before ResolveQuery takes pointers to its columns.
    // It is shared because the rows controller of the sorted path takes a shared pointer to it.
    const auto shared = std::make_shared<const Table>(std::move(*opened));
    const Table& table = *shared;
    const CodePageInfo& codePage = TextsCodePage(invocation.options, table, &reporter);
    std::string why;
    std::optional<RecordQuery> query = ResolveQuery(invocation.options, table, codePage, why);
    if (!query) {
        reporter.ShowMessage(why);
        return false;
    }
    const TextDecoder decoder(codePage);
    const writers::RowFormat format =
        writers::NamedRowFormat(invocation.options.format.value_or("jsonl"))->format;
    const writers::RecordRows rows(format, decoder);
    const std::vector<const Column*>& columns = query->columns;
    StandardOutput output;
    std::string out;
    rows.AppendHeading(out, columns);

    const std::int64_t first = invocation.options.from.value_or(0);
    const std::int64_t count =
        invocation.options.count.value_or(std::numeric_limits<std::int64_t>::max());
    // The sum is tested before it is made, so it cannot overflow: from 10 with count 20 ends at
    // 30, while from 10 without a count keeps the largest value as its end.
    const std::int64_t end = count > std::numeric_limits<std::int64_t>::max() - first
                                 ? std::numeric_limits<std::int64_t>::max()
                                 : first + count;
    writers::RecordValues values(table.Decoding(), columns);
    // Lets AppendRow send out off before a row is complete. Heading and earlier rows wait in the
    // same string, so they still leave first.
    const auto write = [&output](std::string& piece) { return output.WritePiece(piece); };
    // The first byte of an xBase record is its deletion mark, '*' when deleted. Rows gather in out
    // until it reaches kOutputPiece, 1048576 bytes; what is left over is written after the
    // branches. False means that a write failed.
    const auto print = [&](const Record& record) {
        return rows.AppendRow(out, record.index, record.bytes[0] == '*',
                              values.Decode(record.bytes), write) &&
               (out.size() < kOutputPiece || output.WritePiece(out));
    };

    if (query->sortColumn) {
        // The window's order: the matches sorted, then the rows asked for.
        // The window's columns, which its sort counts in.
        std::vector<const Column*> shown;
        // Hidden columns are left out, whatever --columns chose: the sort order below names its
        // column by position in this list, not in the written columns.
        for (const Column& column : table.Columns()) {
            if (!column.hidden) {
                shown.push_back(&column);
            }
        }
        records::RowsController controller(shared, shown, codePage);
        records::RowsChange change;
        if (query->filter) {
            change = controller.Filter(std::move(query->filter));
        }
        const records::SortOrder order{
            static_cast<std::size_t>(
                std::find(shown.begin(), shown.end(), query->sortColumn) - shown.begin()),
            query->ascending};
        records::RowsChange sorting = controller.SortBy(order);
        // When filtering has left a job to run, that job is the one carried on, and the change
        // SortBy returned is dropped. Otherwise the sort's own change is run.
        if (!change.job) {
            change = std::move(sorting);
        }
        // Nothing is written before the order is there, so a sort short of
        // memory leaves no output.
        change = records::RunJobsHere(controller, std::move(change));
        if (change.show != records::RowsChange::Show::Sorted) {
            reporter.ShowMessage(
                CommandFailure(path, "not enough memory to sort the table's records"));
            return false;
        }
        // The tail goes first because both bounds count from the start of the whole list: with 10
        // rows, first 2 and end 5, rows 5 to 9 are erased, then rows 0 and 1, leaving 2, 3 and 4.
        // Bounds past the list are held to its size.
        records::RecordList& sorted = change.rows;
        const auto size = static_cast<std::int64_t>(sorted.size());
        sorted.erase(sorted.begin() + std::min(end, size), sorted.end());
        sorted.erase(sorted.begin(), sorted.begin() + std::min(first, size));
        records::ListedRecordReader reader(table, &sorted);
        while (const std::optional<Record> record = reader.Next()) {
            if (!print(*record)) {
                break;
            }
        }
    } else {
        // The heading must leave before WriteRecordRows writes to output directly. WritePiece is
        // relied on to empty out, since the same string is written once more below.
        output.WritePiece(out);
        WriteRecordRows(output, table, columns, codePage, format,
                        query->filter ? &*query->filter : nullptr, first, end);
    }
    // Neither branch reports a failed write itself; it is left to this check.
    if (!output.WritePiece(out) || !output.Flush()) {
        reporter.ShowMessage(output.FailureMessage());
        return false;
    }
    // Known only once the reading is done, so the rows already written stay on standard output and
    // the command still fails.
    if (table.CutShortWhileRead()) {
        reporter.ShowMessage(
            CommandFailure(path, TableFailureReason(TableError::CutShortWhileRead, path, 0)));
        return false;
    }
    return true;
}

}  // namespace tabulon
