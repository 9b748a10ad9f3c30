/*
 * Writes the rows held in a spool to a file, as a workbook of typed cells or as text. ExportSpool
 * checks the target and the spool, opens a staged file, reads the rows back block by block and
 * passes each row to the one writer set up for the format. The writer must be finished before the
 * staged file is committed, and every failure or stop returns without a successful commit. The
 * outcome carries how it ended and how many rows had been reached.
 */
#include "ResultExport.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "ResultRows.h"
#include "export/OutputGuard.h"
#include "export/RowsWorkbook.h"
#include "export/StagedFile.h"

namespace tabulon::sql {

namespace {

using writers::RowsExportOutcome;

// Rows read back at a time, and so also the rows between two calls of progress: 2500 rows give
// calls at 0, 1024 and 2048, then a last one at 2500.
constexpr std::int64_t kProgressInterval = 1024;
constexpr std::uint32_t kColumnWidth = 12;

// The rows of a result as a workbook of typed rows: each column a text
// column to the workbook, each value the typed value it stands for.
class ResultWorkbook {
public:
    ResultWorkbook(const writers::StagedFile& output, const std::vector<ResultColumn>& columns)
        : m_utf8(*CodePageOfCpgText("UTF-8")) {
        for (const ResultColumn& column : columns) {
            m_columns.push_back({column.name, 'C', kColumnWidth});
        }
        // A loop of its own, since m_shown points into m_columns: pointers taken while that vector
        // still grew would dangle once it moved its elements.
        for (const Column& column : m_columns) {
            m_shown.push_back(&column);
        }
        m_values.resize(m_columns.size());
        m_book.emplace(output, "Results", m_shown, m_utf8);
        m_failed = !m_book->IsOpen();
    }

    bool Row(const std::vector<SpooledValue>& values) {
        for (std::size_t i = 0; i < m_values.size() && i < values.size(); ++i) {
            const SpooledValue& held = values[i];
            CellValue& value = m_values[i];
            // The cells are reused from row to row, so the text of the row before has to go; the
            // Real and Null cases set none of their own.
            value.text.clear();
            switch (held.type) {
                case SpooledValue::Type::Integer: {
                    // As a decimal text, so that a number of more digits than
                    // a spreadsheet keeps stays text and keeps them all.
                    value.kind = CellValue::Kind::Number;
                    // Any 64-bit integer fits, needing at most 20 characters with its sign.
                    // to_chars writes no closing NUL, so the pointer it returns marks the end of
                    // the text.
                    char digits[24];
                    value.text.assign(digits,
                                      std::to_chars(digits, digits + sizeof digits, held.integer).ptr);
                    break;
                }
                case SpooledValue::Type::Real:
                    value.kind = CellValue::Kind::Double;
                    value.number = held.real;
                    break;
                case SpooledValue::Type::Text:
                    value.kind = CellValue::Kind::Text;
                    value.text = held.bytes;
                    break;
                case SpooledValue::Type::Blob:
                    value.kind = CellValue::Kind::Binary;
                    // Only the blob's size is carried over: the text becomes that many NUL bytes,
                    // not the blob's content.
                    value.text.resize(held.bytes.size());
                    break;
                case SpooledValue::Type::Null:
                    value.kind = CellValue::Kind::Null;
            }
        }
        // After one failure no further row reaches the workbook, and the failure stays set for
        // Failed.
        m_failed = m_failed || !m_book->AddRow(m_values);
        return !m_failed;
    }

    bool Failed() const { return m_failed; }
    bool Close() { return m_book->Close(); }
    std::int64_t CutTexts() const { return m_book->CutTexts(); }

private:
    TextDecoder m_utf8;
    std::vector<Column> m_columns;
    std::vector<const Column*> m_shown;
    std::vector<CellValue> m_values;
    std::optional<writers::RowsWorkbook> m_book;
    bool m_failed = false;
};

}  // namespace

RowsExportOutcome ExportSpool(const ResultSpool& spool, writers::RowFormat format,
                              const std::string& path, const std::vector<std::string>& tablePaths,
                              const Progress& progress) {
    using End = RowsExportOutcome::End;
    // Refused before the staged file is opened, so nothing is created for a path that belongs to a
    // table.
    for (const std::string& table : tablePaths) {
        if (writers::NamesTableOrCompanion(table, path)) {
            return RowsExportOutcome::Ended(End::NotCreated, 0,
                         "The rows cannot be saved onto a table or its memo or .cpg file.");
        }
    }
    if (!spool.HasColumns()) {
        return RowsExportOutcome::Ended(End::NotRead, 0, "The query gives no rows to save.");
    }
    writers::StagedFile output(path);
    if (!output.IsOpen()) {
        return RowsExportOutcome::Ended(End::NotCreated, 0, "The file could not be created.");
    }
    // Exactly one of the two is set, and the later tests of workbook rely on that to pick the
    // writer.
    std::optional<ResultWorkbook> workbook;
    std::optional<ResultRows> text;
    if (format == writers::RowFormat::Workbook) {
        workbook.emplace(output, spool.ResultColumns());
    } else {
        text.emplace(format, [&output](std::string& out) {
            return writers::WriteAll(output.Descriptor(), out);
        });
        text->Heading(spool.ResultColumns());
    }
    const std::int64_t rows = spool.RowCount();
    std::vector<std::vector<SpooledValue>> block;
    for (std::int64_t first = 0; first < rows; first += kProgressInterval) {
        if (!progress(first, rows)) {
            return RowsExportOutcome::Ended(End::Stopped, first, "");
        }
        // The last block may be shorter: of 2500 rows the third block holds 452.
        block.resize(std::size_t(std::min(kProgressInterval, rows - first)));
        if (!spool.ReadRows(first, block)) {
            return RowsExportOutcome::Ended(End::NotRead, first, "The rows could not be read back.");
        }
        for (const std::vector<SpooledValue>& row : block) {
            if (!(workbook ? workbook->Row(row) : text->HeldRow(row))) {
                // The count given is that of the blocks finished before this one; rows of the
                // current block already handed over are not in it.
                return RowsExportOutcome::Ended(End::NotWritten, first,
                                                "The file could not be written.");
            }
        }
    }
    // With no rows the loop never runs, so a workbook that could not be opened is noticed only
    // here, and it is not closed.
    const bool written = workbook ? !workbook->Failed() && workbook->Close() : text->Finish();
    if (!written) {
        return RowsExportOutcome::Ended(End::NotWritten, rows, "The file could not be written.");
    }
    // A workbook takes a while to pack: a stop asked for meanwhile still
    // leaves an earlier file as it was.
    if (!progress(rows, rows)) {
        return RowsExportOutcome::Ended(End::Stopped, rows, "");
    }
    if (!output.Commit()) {
        return RowsExportOutcome::Ended(End::NotWritten, rows, "The file could not be written.");
    }
    RowsExportOutcome saved = RowsExportOutcome::Ended(End::Saved, rows, "");
    // Cut texts are counted by the workbook alone; the text formats report 0.
    saved.cutTexts = workbook ? workbook->CutTexts() : 0;
    saved.message = writers::CutTextsMessage(saved.cutTexts);
    return saved;
}

}  // namespace tabulon::sql
