#include "ResultExport.h"

#include <sqlite3.h>

#include <charconv>
#include <optional>

#include "ResultRows.h"
#include "export/OutputGuard.h"
#include "export/RowsWorkbook.h"
#include "export/StagedFile.h"

namespace tabulon::sql {

namespace {

using writers::RowsExportOutcome;

constexpr std::int64_t kProgressInterval = 1024;
constexpr std::uint32_t kColumnWidth = 12;

// The rows of a result as a workbook of typed rows: each column a text
// column to the workbook, each value the typed value it stands for.
class ResultWorkbook : public ResultSink {
public:
    explicit ResultWorkbook(const writers::StagedFile& output)
        : m_output(output), m_utf8(*CodePageOfCpgText("UTF-8")) {}

    void Columns(sqlite3_stmt* statement) override {
        const int count = sqlite3_column_count(statement);
        m_kept = count > 0 && !m_book;
        if (!m_kept) {
            return;
        }
        for (int i = 0; i < count; ++i) {
            m_columns.push_back({sqlite3_column_name(statement, i), 'C', kColumnWidth});
        }
        for (const Column& column : m_columns) {
            m_shown.push_back(&column);
        }
        m_values.resize(m_columns.size());
        m_book.emplace(m_output, "Results", m_shown, m_utf8);
        m_failed = !m_book->IsOpen();
    }

    bool Row(sqlite3_stmt* statement) override {
        if (!m_kept) {
            return true;
        }
        for (int i = 0; i < int(m_values.size()); ++i) {
            CellValue& value = m_values[std::size_t(i)];
            value.text.clear();
            switch (sqlite3_column_type(statement, i)) {
                case SQLITE_INTEGER: {
                    // As a decimal text, so that a number of more digits than
                    // a spreadsheet keeps stays text and keeps them all.
                    value.kind = CellValue::Kind::Number;
                    char digits[24];
                    value.text.assign(
                        digits, std::to_chars(digits, digits + sizeof digits,
                                              std::int64_t(sqlite3_column_int64(statement, i)))
                                    .ptr);
                    break;
                }
                case SQLITE_FLOAT:
                    value.kind = CellValue::Kind::Double;
                    value.number = sqlite3_column_double(statement, i);
                    break;
                case SQLITE_TEXT:
                    value.kind = CellValue::Kind::Text;
                    value.text.assign(
                        reinterpret_cast<const char*>(sqlite3_column_text(statement, i)),
                        std::size_t(sqlite3_column_bytes(statement, i)));
                    break;
                case SQLITE_BLOB:
                    value.kind = CellValue::Kind::Binary;
                    value.text.resize(std::size_t(sqlite3_column_bytes(statement, i)));
                    break;
                default:
                    value.kind = CellValue::Kind::Null;
            }
        }
        m_failed = m_failed || !m_book->AddRow(m_values);
        return !m_failed;
    }

    // Whether no result gave columns, so there is no workbook to pack.
    bool Empty() const { return !m_book; }
    bool Failed() const { return m_failed; }
    bool Close() { return m_book->Close(); }
    std::int64_t CutTexts() const { return m_book ? m_book->CutTexts() : 0; }

private:
    const writers::StagedFile& m_output;
    TextDecoder m_utf8;
    std::vector<Column> m_columns;
    std::vector<const Column*> m_shown;
    std::vector<CellValue> m_values;
    std::optional<writers::RowsWorkbook> m_book;
    bool m_kept = false;
    bool m_failed = false;
};

// Counts the rows on their way to the file, telling the progress of them.
class CountedRows : public ResultSink {
public:
    CountedRows(ResultSink& sink, std::int64_t expected, const Progress& progress)
        : m_sink(sink), m_expected(expected), m_progress(progress) {}

    void Columns(sqlite3_stmt* statement) override { m_sink.Columns(statement); }
    bool Row(sqlite3_stmt* statement) override {
        if (m_rows % kProgressInterval == 0 &&
            !m_progress(m_rows, std::max(m_expected, m_rows))) {
            m_stopped = true;
            return false;
        }
        ++m_rows;
        return m_sink.Row(statement);
    }

    std::int64_t Rows() const { return m_rows; }
    bool Stopped() const { return m_stopped; }

private:
    ResultSink& m_sink;
    std::int64_t m_expected;
    const Progress& m_progress;
    std::int64_t m_rows = 0;
    bool m_stopped = false;
};


}  // namespace

RowsExportOutcome ExportResult(SqlConnection& connection, const std::string& query,
                               writers::RowFormat format, const std::string& path,
                               const std::vector<std::string>& tablePaths,
                               std::int64_t expectedRows, const Progress& progress) {
    using End = RowsExportOutcome::End;
    for (const std::string& table : tablePaths) {
        if (writers::NamesTableOrCompanion(table, path)) {
            return RowsExportOutcome::Ended(End::NotCreated, 0,
                         "The rows cannot be saved onto a table or its memo or .cpg file.");
        }
    }
    writers::StagedFile output(path);
    if (!output.IsOpen()) {
        return RowsExportOutcome::Ended(End::NotCreated, 0, "The file could not be created.");
    }
    std::optional<ResultWorkbook> workbook;
    std::optional<ResultRows> text;
    if (format == writers::RowFormat::Workbook) {
        workbook.emplace(output);
    } else {
        text.emplace(format, [&output](std::string& out) {
            return writers::WriteAll(output.Descriptor(), out);
        });
    }
    ResultSink& sink = workbook ? static_cast<ResultSink&>(*workbook) : *text;
    CountedRows counted(sink, expectedRows, progress);
    const std::optional<SqlError> error = connection.Run(query, counted);
    if (counted.Stopped()) {
        return RowsExportOutcome::Ended(End::Stopped, counted.Rows(), "");
    }
    if (error) {
        return RowsExportOutcome::Ended(End::NotRead, counted.Rows(), error->message);
    }
    if (workbook && workbook->Empty()) {
        return RowsExportOutcome::Ended(End::NotRead, 0, "The query gives no rows to save.");
    }
    const bool written = workbook ? !workbook->Failed() && workbook->Close() : text->Finish();
    if (!written) {
        return RowsExportOutcome::Ended(End::NotWritten, counted.Rows(), "The file could not be written.");
    }
    // A workbook takes a while to pack: a stop asked for meanwhile still
    // leaves an earlier file as it was.
    if (!progress(counted.Rows(), counted.Rows())) {
        return RowsExportOutcome::Ended(End::Stopped, counted.Rows(), "");
    }
    if (!output.Commit()) {
        return RowsExportOutcome::Ended(End::NotWritten, counted.Rows(), "The file could not be written.");
    }
    RowsExportOutcome saved = RowsExportOutcome::Ended(End::Saved, counted.Rows(), "");
    saved.cutTexts = workbook ? workbook->CutTexts() : 0;
    saved.message = writers::CutTextsMessage(saved.cutTexts);
    return saved;
}

}  // namespace tabulon::sql
