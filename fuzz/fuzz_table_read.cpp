// The full reading on any bytes as a table file, with its memo file beside it:
// every value of every record decoded, the table checked (whole, and stopped
// part way), and the records written as JSON lines and as CSV.
//
// The input is the table; where it holds the mark "#memo.dbt#" or
// "#memo.fpt#", the bytes after the last mark are the memo file of that
// extension and the bytes before it the table.

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "export/RecordRows.h"
#include "table/RecordScan.h"
#include "table/TableCheck.h"

using namespace tabulon;

namespace {

constexpr std::string_view kMemoMarks[] = {"#memo.dbt#", "#memo.fpt#"};

// Each input's work is bounded, so that the fuzzer tries many: thousands of
// one-byte records under hundreds of fields are millions of values to
// decode, seconds under the coverage tracing, and no other path.
constexpr std::int64_t kMostValues = 200000;

const std::string& WorkFolder() {
    static const std::string folder = [] {
        char pattern[] = "/tmp/tabulon-fuzz-read-XXXXXX";
        const char* made = mkdtemp(pattern);
        return std::string(made ? made : "/tmp");
    }();
    return folder;
}

void WriteFile(const std::string& path, std::string_view bytes) {
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
}

// Every finding is one line of check's output: a sentence, no tab or line break.
void ExpectPrintable(const std::vector<Finding>& findings) {
    for (const Finding& finding : findings) {
        if (finding.text.empty() || finding.text.back() != '.' ||
            finding.text.find_first_of("\t\n") != std::string::npos) {
            __builtin_trap();
        }
    }
}

void ReadEveryRecord(const Table& table) {
    const DecodeContext context = table.Decoding();
    const TextDecoder decoder(*table.DetectCodePage().info);
    const writers::RecordRows json(writers::RowFormat::JsonLines, decoder);
    const writers::RecordRows csv(writers::RowFormat::Csv, decoder);
    std::vector<const Column*> columns;
    for (const Column& column : table.Columns()) {
        columns.push_back(&column);
    }
    std::string jsonOut, csvOut;
    json.AppendHeading(jsonOut, columns);
    csv.AppendHeading(csvOut, columns);
    std::vector<CellValue> values(columns.size());
    RecordScanner scan(table);
    while (const std::optional<Record> record = scan.Next()) {
        for (std::size_t i = 0; i < columns.size(); ++i) {
            values[i] = DecodeField(*columns[i], record->bytes, context);
        }
        jsonOut.clear();
        json.AppendRow(jsonOut, record->index, record->bytes[0] == '*', values);
        // One JSON line per record, whatever its values hold.
        if (jsonOut.empty() || jsonOut.find('\n') != jsonOut.size() - 1) {
            __builtin_trap();
        }
        csvOut.clear();
        csv.AppendRow(csvOut, record->index, record->bytes[0] == '*', values);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string_view table = input;
    std::string_view memo;
    std::string_view extension;
    std::size_t markAt = std::string_view::npos;
    for (std::string_view mark : kMemoMarks) {
        const std::size_t at = input.rfind(mark);
        if (at != std::string_view::npos && (markAt == std::string_view::npos || at > markAt)) {
            markAt = at;
            table = input.substr(0, at);
            memo = input.substr(at + mark.size());
            extension = mark.substr(5, 4);
        }
    }
    const std::string tablePath = WorkFolder() + "/t.dbf";
    const std::string memoPath = WorkFolder() + "/t" + std::string(extension);
    WriteFile(tablePath, table);
    if (markAt != std::string_view::npos) {
        WriteFile(memoPath, memo);
    }

    const Result<Table> opened = Table::Open(tablePath);
    if (!opened ||
        opened->WholeRecordCount() * static_cast<std::int64_t>(opened->Columns().size()) <=
            kMostValues) {
        if (const Result<std::vector<Finding>> findings = CheckTableFile(tablePath)) {
            ExpectPrintable(*findings);
        }
        if (opened) {
            ReadEveryRecord(*opened);
            ExpectPrintable(CheckTable(*opened, [](std::int64_t, std::int64_t) { return false; }));
        }
    }

    unlink(tablePath.c_str());
    if (markAt != std::string_view::npos) {
        unlink(memoPath.c_str());
    }
    return 0;
}
