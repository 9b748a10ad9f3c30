/*
 * Checks a table for damage and returns what it finds as sentences sorted by kind. CheckTable
 * first measures how many whole records the file holds and judges the header and descriptors
 * against that. It then scans the records that the header counts and the file holds: each thread
 * fills tallies for one chunk, and these are merged in file order into a single set. The tallies
 * become findings only if the scan ran to its end without being stopped. CheckTableFile opens the
 * table first, and asks only after the check whether the file was cut short while it was read.
 */
#include "TableCheck.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <optional>

#include "CalendarDate.h"
#include "FigureText.h"
#include "ParallelScan.h"

namespace tabulon {

namespace {

constexpr unsigned char kEndMark = 0x1A;
// Memo values can be slow to read (a memo without its end mark is searched a
// mebibyte far): a chunk of a memo table's records holds few enough that a
// stop is heard within a tenth of a second.
constexpr std::size_t kMemoRecordsPerChunk = 64;

// Indexed by FindingKind's value, so the order must follow the enum exactly. The assertion below
// catches a missing or extra name, but not two names that have changed places.
const char* const kKindNames[] = {
    "version",       "terminator", "header-length", "record-length", "record-count", "truncated",
    "deletion-flag", "bad-value",  "memo-missing",  "memo-block",    "date",         "field-name",
};
// FieldName has to stay the last enumerator for this count to hold: its value 11 plus 1 matches
// the 12 names.
static_assert(sizeof kKindNames / sizeof *kKindNames == int(FindingKind::FieldName) + 1);

// The mask keeps the result to two digits, so 3 gives "0x03" and the text always fits the buffer.
std::string Hex(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value & 0xFFu);
    return text;
}

// Bytes from 0x80 up are not counted as control bytes, since in a table's code page they can be
// letters.
bool IsControl(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

std::string UpperCase(std::string text) {
    for (char& c : text) {
        // The cast to unsigned char matters: std::toupper is undefined for negative values other
        // than EOF, which a plain char above 0x7F can become.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

}  // namespace

// Worked example: with records of 10 bytes starting at byte 100, a file of 131 bytes leaves 31. If
// the last byte is 0x1A it is dropped, giving 3 whole records and 0 partial bytes; any other last
// byte gives 3 whole and 1 partial.
RecordArea MeasureRecordArea(const Table& table, std::int64_t recordsAt) {
    const std::int64_t recordLength = static_cast<std::int64_t>(table.RecordLength());
    // A record length of zero would divide by zero below, so such a table is measured as holding
    // no records.
    if (recordLength == 0) {
        return {};
    }
    const std::int64_t fileSize = table.Structure().fileSize;
    // A header length beyond the file's end would make this negative; it counts as no record bytes
    // instead.
    std::int64_t bytes = std::max<std::int64_t>(fileSize - recordsAt, 0);
    unsigned char last = 0;
    // The last byte is read only when it lies one past a whole number of records. A 0x1A elsewhere
    // may belong to a record's data, and a failed read leaves the byte counted.
    if (bytes > 0 && (bytes - 1) % recordLength == 0 &&
        ReadAt(table.Descriptor(), &last, 1, fileSize - 1).end == ReadEnd::Whole &&
        last == kEndMark) {
        --bytes;
    }
    return {bytes / recordLength, bytes % recordLength};
}

namespace {

// A field's name or type letter as a finding shows it: in the table's code
// page, with control bytes as \xNN.
std::string ShownText(std::string_view bytes, const TextDecoder& decoder) {
    std::string shown;
    std::size_t run = 0;
    // The loop runs one step past the last byte so that the final run of printable bytes is
    // flushed too. For the bytes A, 0x01, B it appends "A", then "\x01", and at i == 3 the closing
    // "B". Runs are decoded whole rather than byte by byte, so characters of several bytes stay
    // together.
    for (std::size_t i = 0; i <= bytes.size(); ++i) {
        if (i < bytes.size() && !IsControl(static_cast<unsigned char>(bytes[i]))) {
            continue;
        }
        decoder.AppendUtf8(bytes.substr(run, i - run), shown);
        if (i < bytes.size()) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(bytes[i]));
            shown += escaped;
        }
        run = i + 1;
    }
    return shown;
}

// Records start right after the terminator, or after a database-container
// path; dBase III (before III PLUS) left a NUL between, and dBase 7 keeps the
// fields' properties there.
bool IsNormalHeaderLength(const Table& table, std::int64_t afterTerminator) {
    // Record 0 starts where the header ends, so its offset is the header length. With the
    // terminator at byte 96, afterTerminator is 97: lengths of 97 and 97 + kContainerPathBytes are
    // normal, and 98 is too if byte 97 is NUL.
    const std::int64_t headerLength = table.RecordOffset(0);
    if (headerLength == afterTerminator || headerLength == afterTerminator + kContainerPathBytes ||
        table.Traits().propertiesAfterFields) {
        return true;
    }
    unsigned char pad = 0xFF;
    return headerLength == afterTerminator + 1 &&
           ReadAt(table.Descriptor(), &pad, 1, afterTerminator).end == ReadEnd::Whole && pad == 0;
}

// The version, and where the header puts the fields and the records.
void CheckStructure(const Table& table, const RecordArea& area, std::vector<Finding>& findings) {
    const DbfHeader& header = table.Header();
    if (table.Format() == TableFormat::Unknown) {
        findings.push_back({FindingKind::Version,
                            "The version byte " + Hex(header.version) +
                                " belongs to no xBase layout; the table is read as dBase III "
                                "where it can be."});
    }
    const TableStructure& structure = table.Structure();
    const std::int64_t headerLength = table.RecordOffset(0);
    if (!structure.terminatorAt) {
        findings.push_back({FindingKind::Terminator,
                            "No 0x0D terminator ends the field descriptors before the header "
                            "length of " +
                                Counted(headerLength, "byte", "bytes") + "; the " +
                                Counted(static_cast<std::int64_t>(table.Columns().size()),
                                        "descriptor", "descriptors") +
                                " before it are read."});
    } else {
        // The terminator's own byte belongs to the header, hence the + 1. Without a terminator
        // there is nothing to measure the header length from, so a table gets either the
        // terminator finding or this one, never both.
        const std::int64_t end = *structure.terminatorAt + 1;
        if (!IsNormalHeaderLength(table, end)) {
            findings.push_back({FindingKind::HeaderLength,
                                "The header length is " + Counted(headerLength, "byte", "bytes") +
                                    "; the terminator at byte " + WithThousands(end - 1) +
                                    " makes it " + WithThousands(end) + ", or " +
                                    WithThousands(end + kContainerPathBytes) +
                                    " with a database-container path."});
        }
    }
    // Starts at 1 for the deletion flag that precedes the fields: fields of 10 and 5 bytes make a
    // record of 16.
    std::uint64_t fieldBytes = 1;
    for (const Column& column : table.Columns()) {
        fieldBytes += column.length;
    }
    // The sum serves for this finding alone; the record area was measured with the header's record
    // length.
    if (fieldBytes != table.RecordLength()) {
        findings.push_back(
            {FindingKind::RecordLength,
             "The header's record length is " +
                 Counted(static_cast<std::int64_t>(table.RecordLength()), "byte", "bytes") +
                 "; the deletion flag and the fields take " +
                 WithThousands(static_cast<std::int64_t>(fieldBytes)) + "."});
    }
    // A difference in either direction is reported, both a header that counts more records than
    // the file holds and one that counts fewer.
    if (area.whole != table.RecordCount()) {
        findings.push_back({FindingKind::RecordCount,
                            "The header says " + Counted(table.RecordCount(), "record", "records") +
                                "; the file holds " + WithThousands(area.whole) + "."});
    }
    // Records are numbered from 0 here, so after area.whole complete records the incomplete one
    // has the number area.whole. After 3 whole records, the file ends inside record 3.
    if (area.partial != 0) {
        findings.push_back(
            {FindingKind::Truncated,
             "The file ends inside record " + WithThousands(area.whole) + ": " +
                 WithThousands(area.partial) + " of its " +
                 Counted(static_cast<std::int64_t>(table.RecordLength()), "byte", "bytes") +
                 " are there."});
    }
}

// The memo file, the header's date and the field names.
void CheckDeclarations(const Table& table, const TextDecoder& decoder,
                       std::vector<Finding>& findings) {
    if (table.Structure().hasMemoFields && !table.Memo()) {
        findings.push_back(
            {FindingKind::MemoMissing,
             "The table has memo fields, but its memo file " +
                 MemoFile::NameBeside(table.Path(),
                                      MemoFile::ExtensionsBeside(table.Path(), table.Format())[0]) +
                 " is not beside it."});
    }
    const DbfHeader& header = table.Header();
    // The year byte counts from 1900, so 124 stands for 2024. The message prints the raw bytes, as
    // an impossible date has no better form.
    if (!IsCalendarDate(1900 + header.year, header.month, header.day)) {
        findings.push_back(
            {FindingKind::Date, "The header's last-update date is no date: year byte " +
                                    std::to_string(header.year) + ", month " +
                                    std::to_string(header.month) + ", day " +
                                    std::to_string(header.day) + "."});
    }
    // Maps each upper-cased name to the index of the first field that bears it. Indexes count from
    // 0, while the messages number fields from 1.
    std::map<std::string, std::size_t> firstWithName;
    const std::vector<Column>& columns = table.Columns();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const std::string& name = columns[i].name;
        const std::string number = WithThousands(static_cast<std::int64_t>(i + 1));
        if (name.empty()) {
            findings.push_back({FindingKind::FieldName, "Field " + number + " has no name."});
            // Nameless fields leave here, so that several of them are not also reported as repeats
            // of one another.
            continue;
        }
        if (std::any_of(name.begin(), name.end(),
                        [](char c) { return IsControl(static_cast<unsigned char>(c)); })) {
            findings.push_back({FindingKind::FieldName, "The name of field " + number + ", \"" +
                                                            ShownText(name, decoder) +
                                                            "\", holds an unprintable byte."});
        }
        // xBase programs take field names in any letter case.
        const auto [earlier, first] = firstWithName.emplace(UpperCase(name), i);
        if (!first) {
            findings.push_back({FindingKind::FieldName,
                                "Field " + number + " repeats the name \"" +
                                    ShownText(name, decoder) + "\" of field " +
                                    WithThousands(static_cast<std::int64_t>(earlier->second + 1)) +
                                    "."});
        }
    }
}

// What the pass over the records found of one kind: how many, and the first.
struct Tally {
    std::int64_t count = 0;
    std::int64_t firstRecord = 0;
    const char* why = "";
    const Column* column = nullptr;
    unsigned char byte = 0;

    void Add(std::int64_t record) {
        if (count++ == 0) {
            firstRecord = record;
        }
    }

    // later: what records after these found.
    void Merge(const Tally& later) {
        if (count == 0) {
            *this = later;
        } else {
            count += later.count;
        }
    }
};

struct ScanTallies {
    Tally flags;
    std::int64_t deleted = 0;
    std::vector<Tally> values;  // one per checked column
    Tally memoBlocks;

    // Both sides must have been sized for the same checked columns, because values are paired by
    // index.
    void Merge(const ScanTallies& later) {
        flags.Merge(later.flags);
        deleted += later.deleted;
        for (std::size_t i = 0; i < values.size(); ++i) {
            values[i].Merge(later.values[i]);
        }
        memoBlocks.Merge(later.memoBlocks);
    }
};

// The columns whose values can be unreadable. A character field's value is
// whatever bytes it holds: none is unreadable, so they are not decoded.
struct CheckedColumns {
    std::vector<const Column*> columns;
    std::vector<bool> memo;
};

CheckedColumns ColumnsToCheck(const Table& table, TableFormat format) {
    CheckedColumns checked;
    for (const Column& column : table.Columns()) {
        if (!column.hidden && column.type != 'C') {
            checked.columns.push_back(&column);
            checked.memo.push_back(IsMemoField(column, format));
        }
    }
    return checked;
}

// What one scan thread finds in a chunk of records, in storage it reuses.
struct ChunkTallies {
    ScanTallies tallies;
    std::vector<CellValue> values;
};

void TallyChunk(const RecordChunk& chunk, const CheckedColumns& checked,
                const DecodeContext& context, ChunkTallies& result) {
    ScanTallies& tallies = result.tallies;
    // The storage still holds the previous chunk's results, which would be counted twice if they
    // were not cleared here.
    tallies = ScanTallies();
    tallies.values.resize(checked.columns.size());
    result.values.resize(checked.columns.size());
    for (std::size_t r = 0; r < chunk.count; ++r) {
        const std::string_view record = chunk.Record(r);
        const std::int64_t index = chunk.first + static_cast<std::int64_t>(r);
        const unsigned char flag = static_cast<unsigned char>(record[0]);
        // The comparison adds 1 for a deleted record and 0 otherwise. Deleted records still go
        // through the value checks below.
        tallies.deleted += flag == '*';
        if (flag != ' ' && flag != '*') {
            // The byte is noted only for the chunk's first odd flag, before Add raises the count.
            if (tallies.flags.count == 0) {
                tallies.flags.byte = flag;
            }
            tallies.flags.Add(index);
        }
        for (std::size_t i = 0; i < checked.columns.size(); ++i) {
            const Column& column = *checked.columns[i];
            CellValue& value = result.values[i];
            DecodeField(column, record, context, value);
            if (value.kind != CellValue::Kind::Unreadable) {
                continue;
            }
            // An unreadable value is charged to its own column unless the memo test below
            // redirects it. A memo field whose pointer is not a block number stays here, as a bad
            // value of that field.
            Tally* tally = &tallies.values[i];
            // A memo pointer that is a block number points to a memo the memo
            // file lacks; without the file that is said once, not per value.
            if (checked.memo[i] &&
                MemoBlockNumber(record.substr(column.offset, column.stored), context.format)) {
                if (!context.memo) {
                    continue;
                }
                tally = &tallies.memoBlocks;
            }
            // Must come before Add, which ends the count == 0 state that marks the first
            // occurrence.
            if (tally->count == 0) {
                tally->why = value.why;
                tally->column = &column;
            }
            tally->Add(index);
        }
    }
}

// Reads every record the file holds of those the header counts, once, on the
// scan's threads; the chunks' tallies are merged in file order, so the first
// of each kind is the first in the file.
bool ScanRecords(const Table& table, std::int64_t total, const Progress& progress,
                 ScanTallies& tallies) {
    // Whether a memo can be read is all a check needs of it.
    DecodeContext context = table.Decoding();
    context.memoBytes = 0;
    const CheckedColumns checked = ColumnsToCheck(table, context.format);
    // The merged tallies need one slot per checked column before the first merge, as Merge loops
    // over the slots already present.
    tallies.values.resize(checked.columns.size());
    // Reporting 0 first lets the caller stop the scan before any record is read.
    if (progress && !progress(0, total)) {
        return false;
    }
    ScanPlan plan = ScanPlan::ForThisMachine();
    if (table.Structure().hasMemoFields) {
        // With 200-byte records the cap is 200 * 64 = 12,800 bytes, unless the plan's chunks are
        // already smaller.
        plan.chunkBytes = std::min(plan.chunkBytes, table.RecordLength() * kMemoRecordsPerChunk);
    }
    std::int64_t done = 0;
    bool stopped = false;
    ParallelScan(table, plan)
        .Run<ChunkTallies>(
            [&](const RecordChunk& chunk, ChunkTallies& result) {
                TallyChunk(chunk, checked, context, result);
            },
            [&](const RecordChunk& chunk, const ChunkTallies& result) {
                // This step changes tallies, done and stopped without a lock, so it relies on
                // merges never overlapping. Returning false ends the scan.
                tallies.Merge(result.tallies);
                done += static_cast<std::int64_t>(chunk.count);
                stopped = progress && !progress(done, total);
                return !stopped;
            });
    // A scan already stopped does not call progress again. Otherwise the closing call can still
    // refuse, and the records' findings are then withheld as if the scan had been stopped midway.
    return !stopped && (!progress || progress(done, total));
}

// Tallies with a count of 0 are skipped, which also keeps their null column pointers from being
// followed. Each remaining tally becomes one finding, however many records it covers.
void ReportScan(const ScanTallies& tallies, const TextDecoder& decoder,
                std::vector<Finding>& findings) {
    if (const Tally& flags = tallies.flags; flags.count > 0) {
        findings.push_back({FindingKind::DeletionFlag,
                            Counted(flags.count, "record has", "records have") +
                                " a deletion flag that is neither blank nor *, " +
                                (flags.count == 1 ? "record " : "the first record ") +
                                WithThousands(flags.firstRecord) + " (" + Hex(flags.byte) + ")."});
    }
    // Follows the order of the checked columns, which the stable sort in CheckTable preserves.
    for (const Tally& values : tallies.values) {
        if (values.count > 0) {
            findings.push_back(
                {FindingKind::BadValue,
                 Counted(values.count, "value", "values") + " of field " +
                     ShownText(values.column->name, decoder) + " cannot be read as type " +
                     ShownText(std::string_view(&values.column->type, 1), decoder) + ", " +
                     (values.count == 1 ? "in record " : "the first in record ") +
                     WithThousands(values.firstRecord) + " (" + values.why + ")."});
        }
    }
    if (const Tally& blocks = tallies.memoBlocks; blocks.count > 0) {
        findings.push_back({FindingKind::MemoBlock,
                            Counted(blocks.count, "memo pointer leads", "memo pointers lead") +
                                " past the memo file's end or to damaged blocks, " +
                                (blocks.count == 1 ? "in record " : "the first in record ") +
                                WithThousands(blocks.firstRecord) + ", field " +
                                ShownText(blocks.column->name, decoder) + " (" + blocks.why +
                                ")."});
    }
}

}  // namespace

// The value is used directly as an index, so it must be one of the declared kinds.
const char* FindingKindName(FindingKind kind) {
    return kKindNames[static_cast<int>(kind)];
}

std::vector<Finding> CheckTable(const Table& table, const Progress& progress,
                                std::int64_t* deletedRecords) {
    const TextDecoder decoder(*table.DetectCodePage().info);
    const RecordArea area = MeasureRecordArea(table, table.RecordOffset(0));
    std::vector<Finding> findings;
    CheckStructure(table, area, findings);
    CheckDeclarations(table, decoder, findings);
    ScanTallies tallies;
    // The smaller count wins: a header of 100 with 80 whole records in the file gives a total of
    // 80, and a header of 50 gives 50. Surplus records appear only in the record-count finding.
    if (ScanRecords(table, std::min(table.RecordCount(), area.whole), progress, tallies)) {
        ReportScan(tallies, decoder, findings);
    }
    // Written even after a stopped scan, when it covers just the chunks merged until then.
    if (deletedRecords) {
        *deletedRecords = tallies.deleted;
    }
    // The header checks add memo, date and name findings before the scan adds flags and values, so
    // the list is not yet in the enum's order. A stable sort keeps findings of one kind in the
    // order they were made, such as field by field.
    std::stable_sort(findings.begin(), findings.end(),
                     [](const Finding& a, const Finding& b) { return a.kind < b.kind; });
    return findings;
}

Result<std::vector<Finding>> CheckTableFile(const std::string& path,
                                            const Progress& progress) {
    Result<Table> opened = Table::Open(path);
    if (!opened) {
        // This one failure to open becomes an ordinary finding, so the caller gets a successful
        // result; other errors are passed on as errors.
        if (opened.Error() == TableError::DBase2NotRead) {
            return std::vector<Finding>{
                {FindingKind::Version,
                 "The version byte 0x02 is dBase II's, whose tables are not read."}};
        }
        return opened.Error();
    }
    std::vector<Finding> findings = CheckTable(*opened, progress);
    // Asked after the check, because the file may shrink while the scan is reading it. The
    // findings made so far are then dropped in favour of the error.
    if (opened->CutShortWhileRead()) {
        return TableError::CutShortWhileRead;
    }
    return findings;
}

std::string SummarizeFindings(const std::vector<Finding>& findings) {
    if (findings.empty()) {
        return std::string();
    }
    std::string summary = findings.front().text;
    if (findings.size() > 1) {
        // Relies on every finding's text ending in a full stop, which is moved behind the bracket:
        // "Field 2 has no name." with two others becomes "Field 2 has no name (and 2 more
        // findings)."
        summary.pop_back();  // its full stop
        summary += " (and " +
                   Counted(static_cast<std::int64_t>(findings.size() - 1), "more finding",
                           "more findings") +
                   ").";
    }
    return summary;
}

}  // namespace tabulon
