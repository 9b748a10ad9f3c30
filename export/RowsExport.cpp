/*
 * Saves a table's records to a file, as text or as a workbook. Records are read one at a time,
 * decoded into reused storage and handed to one of the two writers, both of which write to the
 * same staged file. That file is committed only after the writer has finished, the reading has
 * proved whole and the progress has agreed.
 */
#include "RowsExport.h"

#include "OutputGuard.h"
#include "RecordRows.h"
#include "RowsWorkbook.h"
#include "SheetName.h"
#include "StagedFile.h"
#include "records/ListedRecordReader.h"
#include "table/TableFile.h"

namespace tabulon::writers {

namespace {

// Rows between two calls of the progress.
constexpr std::int64_t kProgressInterval = 1024;
// Text leaves in pieces of about this size: large enough that writing costs
// little, small enough that memory stays flat.
constexpr std::size_t kOutputPiece = 1 << 20;


}  // namespace

RowsExportOutcome RowsExportOutcome::Ended(End end, std::int64_t rows, std::string message) {
    RowsExportOutcome outcome;
    outcome.end = end;
    outcome.rows = rows;
    outcome.message = std::move(message);
    return outcome;
}

// The text is dropped even when the write fails, so a caller must stop then and not try again. The
// inner call names its namespace, or it would find this function.
bool WriteAll(int descriptor, std::string& out) {
    const bool written = tabulon::WriteAll(descriptor, out.data(), out.size());
    out.clear();
    return written;
}

std::string CutTextsMessage(std::int64_t cut) {
    if (cut == 0) {
        return {};
    }
    return cut == 1 ? "1 text was longer than a cell holds and was cut at 32,767 characters."
                    : std::to_string(cut) +
                          " texts were longer than a cell holds and were cut at 32,767 "
                          "characters.";
}

RowsExportOutcome ExportRows(const Table& table, const std::vector<const Column*>& columns,
                             const records::RecordList* records, RowFormat format,
                             const std::string& path, const CodePageInfo& codePage,
                             const Progress& progress) {
    using End = RowsExportOutcome::End;
    StagedFile output(path);
    if (!output.IsOpen()) {
        return RowsExportOutcome::Ended(End::NotCreated, 0, "The file could not be created.");
    }
    // Nothing stands at path yet, as the output is only staged, so returning here leaves the table
    // untouched.
    if (NamesTableOrCompanion(table.Path(), path)) {
        return RowsExportOutcome::Ended(End::NotCreated, 0,
                     "The rows cannot be saved onto the table or its memo or .cpg file.");
    }
    const TextDecoder decoder(codePage);
    records::ListedRecordReader reader(table, records);
    const std::int64_t total = reader.Count();
    const RecordRows text(format, decoder);
    std::optional<RowsWorkbook> workbook;
    std::string out;
    if (format == RowFormat::Workbook) {
        workbook.emplace(output, SheetNameForTable(table.Path()), columns, decoder);
        if (!workbook->IsOpen()) {
            return RowsExportOutcome::Ended(End::NotCreated, 0, "The file could not be created.");
        }
    } else {
        text.AppendHeading(out, columns);
    }

    RecordValues values(table.Decoding(), columns);
    std::int64_t rows = 0;
    bool written = true;
    while (const std::optional<Record> record = reader.Next()) {
        // 0 counts as a multiple, so the progress is heard before the first row, then at 1,024,
        // 2,048 and so on.
        if (rows % kProgressInterval == 0 && !progress(rows, total)) {
            return RowsExportOutcome::Ended(End::Stopped, rows, "");
        }
        const std::vector<CellValue>& decoded = values.Decode(record->bytes);
        if (workbook) {
            written = workbook->AddRow(decoded);
        } else {
            text.AppendRow(out, record->index, record->bytes[0] == '*', decoded);
            // Below about 1 MiB the text only gathers and written stays true.
            written = out.size() < kOutputPiece || WriteAll(output.Descriptor(), out);
        }
        if (!written) {
            break;
        }
        ++rows;
    }
    // Sends what is still gathered, or finishes the workbook; skipped once a write has failed.
    written = written && (workbook ? workbook->Close() : WriteAll(output.Descriptor(), out));
    if (!written) {
        return RowsExportOutcome::Ended(End::NotWritten, rows, "The file could not be written.");
    }
    // The reader may simply run out of records when the table shrinks or fails, so both are asked
    // before the rows count as complete.
    if (table.CutShortWhileRead()) {
        return RowsExportOutcome::Ended(End::NotRead, rows,
                     TableErrorMessage(TableError::CutShortWhileRead, table.Path()));
    }
    if (reader.Failed()) {
        return RowsExportOutcome::Ended(End::NotRead, rows, "The table could not be read.");
    }
    // A workbook takes a while to pack: a stop asked for meanwhile still
    // leaves an earlier file as it was.
    if (!progress(total, total)) {
        return RowsExportOutcome::Ended(End::Stopped, rows, "");
    }
    if (!output.Commit()) {
        return RowsExportOutcome::Ended(End::NotWritten, rows, "The file could not be written.");
    }
    RowsExportOutcome saved = RowsExportOutcome::Ended(End::Saved, rows, "");
    // Only a workbook has cells to cut texts for; the text forms report 0 and so an empty message.
    saved.cutTexts = workbook ? workbook->CutTexts() : 0;
    saved.message = CutTextsMessage(saved.cutTexts);
    return saved;
}

}  // namespace tabulon::writers
