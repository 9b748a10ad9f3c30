#include "RecordsCommand.h"

#include <cstdio>
#include <limits>

#include "RecordRows.h"
#include "RecordScan.h"
#include "Table.h"

namespace tabulon {

namespace {

// Output leaves in pieces of about this size: large enough that writing costs
// little, small enough that memory stays flat.
constexpr std::size_t kOutputPiece = 1 << 20;

bool WriteOut(std::string& out) {
    const bool written = std::fwrite(out.data(), 1, out.size(), stdout) == out.size();
    out.clear();
    return written;
}

}  // namespace

bool RunRecords(const Invocation& invocation, Grid&, Reporter& reporter) {
    const std::string& path = invocation.operands.back();
    Result<Table> opened = Table::Open(path);
    if (!opened) {
        reporter.ShowMessage(TableErrorMessage(opened.Error(), path));
        return false;
    }
    const Table& table = *opened;
    if (table.Structure().hasMemoFields && !table.Memo()) {
        reporter.ShowMessage("The memo file of " + path +
                             " is missing: its memo values are shown as unreadable.");
    }
    const TextDecoder decoder(invocation.options.encoding ? *invocation.options.encoding
                                                          : *table.DetectCodePage().info);
    const writers::RecordRows rows(invocation.options.format == std::string("csv")
                                       ? writers::RowFormat::Csv
                                       : writers::RowFormat::JsonLines,
                                   decoder);
    std::vector<const Column*> columns;
    for (const Column& column : table.Columns()) {
        if (!column.hidden) {
            columns.push_back(&column);
        }
    }
    std::string out;
    rows.AppendHeading(out, columns);

    const std::int64_t first = invocation.options.from.value_or(0);
    const std::int64_t count =
        invocation.options.count.value_or(std::numeric_limits<std::int64_t>::max());
    const std::int64_t end = count > std::numeric_limits<std::int64_t>::max() - first
                                 ? std::numeric_limits<std::int64_t>::max()
                                 : first + count;
    const DecodeContext context = table.Decoding();
    std::vector<CellValue> values(columns.size());
    RecordScanner scan(table, first, end);
    while (const std::optional<Record> record = scan.Next()) {
        for (std::size_t i = 0; i < columns.size(); ++i) {
            values[i] = DecodeField(*columns[i], record->bytes, context);
        }
        rows.AppendRow(out, record->index, record->bytes[0] == '*', values);
        if (out.size() >= kOutputPiece && !WriteOut(out)) {
            break;
        }
    }
    return WriteOut(out) && std::fflush(stdout) == 0;
}

}  // namespace tabulon
