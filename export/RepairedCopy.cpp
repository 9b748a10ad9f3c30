/*
 * Checks a table and writes a mended copy of it, with a memo file beside it where the table has
 * memo fields. The findings settle a layout first, since the header carries the record count and
 * its own length and goes out before any record. The records then pass through one buffer in
 * chunks, each mended in place. The memo file comes after them, because only then is it known how
 * many pointers were cleared. Each step adds what it altered to one list of changes, and both
 * files stay staged until everything is written.
 */
#include "RepairedCopy.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <optional>

#include "OutputGuard.h"
#include "StagedFile.h"
#include "table/FieldType.h"
#include "table/FigureText.h"
#include "table/MemoFile.h"
#include "table/TableFile.h"

namespace tabulon::writers {

namespace {

constexpr unsigned char kTerminator = 0x0D;
constexpr unsigned char kEndMark = 0x1A;
// Records read, mended and written at a time; with records of 100 bytes the buffer takes 409,600
// bytes.
constexpr std::int64_t kChunkRecords = 4096;
constexpr std::size_t kMemoHeaderBytes = 512;

bool Has(const std::vector<Finding>& findings, FindingKind kind) {
    return std::any_of(findings.begin(), findings.end(),
                       [kind](const Finding& finding) { return finding.kind == kind; });
}

// Overwrites size bytes in place, lowest byte first, so bytes must already reach to at + size. 320
// in 2 bytes becomes 40 01.
void PutLittleEndian(std::string& bytes, std::size_t at, std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) {
        bytes[at + std::size_t(i)] = char((value >> (8 * i)) & 0xFF);
    }
}

// The same with the highest byte first: 64 in 2 bytes becomes 00 40.
void PutBigEndian(std::string& bytes, std::size_t at, std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) {
        bytes[at + std::size_t(i)] = char((value >> (8 * (size - 1 - i))) & 0xFF);
    }
}

// Goes from the last byte back to the first, so that the lowest one ends up in the low bits. The
// cast to unsigned char keeps a byte above 0x7F from being sign-extended over the bytes already
// gathered.
std::uint64_t LittleEndian(const std::string& bytes, std::size_t at, int size) {
    std::uint64_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + std::size_t(i)]);
    }
    return value;
}

std::uint64_t BigEndian(const std::string& bytes, std::size_t at, int size) {
    std::uint64_t value = 0;
    for (int i = 0; i < size; ++i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + std::size_t(i)]);
    }
    return value;
}

// Where the copy's records come from and how its header is laid out.
struct Layout {
    std::int64_t descriptorsEnd = 0;  // where the terminator stands in the copy
    std::int64_t afterTerminator = 0;  // bytes kept after it: a container path, dBase 7's properties
    std::int64_t recordsAt = 0;       // in the original
    // Records wholly present from recordsAt on; the copy's header gives this count and the copying
    // loop runs to it.
    std::int64_t whole = 0;
    // Bytes there of a cut-off last record, 0 when the records end evenly.
    std::int64_t partial = 0;
    // The 1 is the terminator itself: descriptors ending at 128 with 1 byte kept after it make
    // 130.
    std::int64_t HeaderLength() const { return descriptorsEnd + 1 + afterTerminator; }
};

// Records that fill the file from there, an end mark after them allowed.
bool RecordsFill(const Table& table, std::int64_t from) {
    // The two tests come first so that the area is only measured from a place within the file and
    // with a record length above 0.
    return from <= table.Structure().fileSize && table.RecordLength() > 0 &&
           MeasureRecordArea(table, from).partial == 0;
}

// Settles the copy's header from the descriptors and the original's record area from the file. The
// two are kept apart because the records may start elsewhere in the copy than they did in the
// original.
Layout LayOut(const Table& table, const std::vector<Finding>& findings) {
    Layout layout;
    const TableStructure& structure = table.Structure();
    const std::int64_t stated = table.RecordOffset(0);
    const DescriptorLayout& descriptors = *table.Traits().layout;
    // Without a terminator its place is worked out: the start of the descriptors plus one
    // descriptor's size for each column.
    layout.descriptorsEnd = structure.terminatorAt
                                ? *structure.terminatorAt
                                : descriptors.fieldsAt + std::int64_t(table.Columns().size()) *
                                                             descriptors.descriptorSize;
    const std::int64_t after = layout.descriptorsEnd + 1;
    const bool misplaced = Has(findings, FindingKind::HeaderLength);
    // What follows the terminator belongs to the header and has to be counted in its length. The
    // stated length tells how much there is, except where it was found wrong: then a Visual FoxPro
    // table is given room for the container path whatever the header said.
    if (table.Traits().propertiesAfterFields) {
        // A stated length that ends before the terminator would give a negative size, so 0 is the
        // least.
        layout.afterTerminator = std::max<std::int64_t>(stated - after, 0);
    } else if (stated == after + kContainerPathBytes ||
               (misplaced && table.Format() == TableFormat::VisualFoxPro)) {
        layout.afterTerminator = kContainerPathBytes;
    } else if (stated == after + 1 && !misplaced) {
        layout.afterTerminator = 1;  // dBase III's NUL before the records
    }
    // The header's word stands unless a finding casts doubt on it, and also when none of the
    // starts tried below fits.
    layout.recordsAt = stated;
    if (Has(findings, FindingKind::HeaderLength) || Has(findings, FindingKind::Terminator)) {
        // Where the records fill the file: the header length the terminator
        // makes, or the one the header says.
        for (const std::int64_t from : {layout.HeaderLength(), stated, after, after + kContainerPathBytes}) {
            // The first start that leaves no partial record wins, so the order of the list is an
            // order of preference.
            if (RecordsFill(table, from)) {
                layout.recordsAt = from;
                break;
            }
        }
    }
    // Measured from the start just chosen, so that the count in the header and the records copied
    // agree.
    const RecordArea area = MeasureRecordArea(table, layout.recordsAt);
    layout.whole = area.whole;
    layout.partial = area.partial;
    return layout;
}

// The bytes before the copy's records: the original's up to its descriptors'
// end, the count and header length set, the terminator, what follows it.
std::optional<std::string> HeaderBytes(const Table& table, const Layout& layout) {
    // Filled with NULs, so whatever is not copied over from the original below stays 0.
    std::string header(std::size_t(layout.HeaderLength()), '\0');
    const std::size_t kept = std::size_t(layout.descriptorsEnd);
    if (ReadAt(table.Descriptor(), header.data(), kept, 0).end != ReadEnd::Whole) {
        return std::nullopt;
    }
    // The dBase header holds the record count in 4 bytes at 4 and the header length in 2 bytes at
    // 8, both little-endian. They overwrite what was just read, so they must come after the read.
    PutLittleEndian(header, 4, std::uint64_t(layout.whole), 4);
    PutLittleEndian(header, 8, std::uint64_t(layout.HeaderLength()), 2);
    header[kept] = char(kTerminator);
    // What followed the terminator in the original, as far as it held it.
    const std::int64_t originalAfter = std::min<std::int64_t>(
        layout.afterTerminator, table.RecordOffset(0) - layout.descriptorsEnd - 1);
    // With descriptors ending at 128 and records stated at 130, 1 byte can be carried over. If the
    // original had no terminator, nothing is known to follow one and the NULs stay.
    if (originalAfter > 0 && table.Structure().terminatorAt) {
        ReadAt(table.Descriptor(), header.data() + kept + 1, std::size_t(originalAfter),
               layout.descriptorsEnd + 1);
    }
    return header;
}

// Running totals over all the records of a copy, from which the texts of the changes are made at
// the end.
struct RecordMends {
    std::int64_t flags = 0;
    std::int64_t pointers = 0;
};

// The memo fields whose pointers a record may need cleared.
std::vector<const Column*> MemoColumns(const Table& table) {
    // The pointers lead into the table's own columns, so they are good only while the table is.
    std::vector<const Column*> columns;
    for (const Column& column : table.Columns()) {
        if (IsMemoField(column, table.Format())) {
            columns.push_back(&column);
        }
    }
    return columns;
}

// Mends one record where it lies in the chunk, without changing its length. value is only scratch
// storage, handed in so that it can be reused from record to record.
void MendRecord(char* record, const Table& table, const std::vector<const Column*>& memoColumns,
                const DecodeContext& context, CellValue& value, RecordMends& mends) {
    // Any other byte becomes a blank, which marks the record as not deleted: no record is lost to
    // a damaged flag.
    if (record[0] != ' ' && record[0] != '*') {
        record[0] = ' ';
        ++mends.flags;
    }
    const std::string_view bytes(record, table.RecordLength());
    for (const Column* column : memoColumns) {
        // A column reaching past the end of the record is left alone, as clearing it would write
        // into the next record or beyond the chunk.
        if (column->offset + column->stored > bytes.size()) {
            continue;
        }
        const std::string_view pointer = bytes.substr(column->offset, column->stored);
        const std::optional<std::uint64_t> block = MemoBlockNumber(pointer, context.format);
        // No block number, or block 0, means there is no memo to look for, and the field keeps its
        // bytes.
        if (!block || *block == 0) {
            continue;
        }
        // Decoding the field is the test of the pointer: one that leads to no readable memo gives
        // an unreadable value. Without a memo file every pointer that gets this far is cleared.
        DecodeField(*column, bytes, context, value);
        if (context.memo && value.kind != CellValue::Kind::Unreadable) {
            continue;
        }
        const bool binary = table.Traits().binaryMemoPointers && column->stored == 4;
        // A binary pointer is cleared to four NULs, one written as digits to blanks, each over the
        // field's full width.
        std::fill_n(record + column->offset, column->stored, binary ? '\0' : ' ');
        ++mends.pointers;
    }
}

// The copy's memo file name: the table's memo extension in the letter case
// of the copy's own extension.
std::string MemoPathBeside(const std::string& outPath, const Table& table) {
    std::string extension = MemoFile::ExtensionsBeside(table.Path(), table.Format())[0];
    const std::size_t dot = outPath.find_last_of('.');
    // One capital after the last dot is enough: out.DBF and out.Dbf take the extension in
    // capitals, out.dbf in small letters.
    const bool upper = dot != std::string::npos &&
                       std::any_of(outPath.begin() + long(dot), outPath.end(),
                                   [](char c) { return std::isupper(static_cast<unsigned char>(c)); });
    for (char& c : extension) {
        c = char(upper ? std::toupper(static_cast<unsigned char>(c))
                       : std::tolower(static_cast<unsigned char>(c)));
    }
    // The slash stays with the folder, so /tmp/out.dbf gives /tmp/ and a bare file name gives no
    // folder at all.
    const std::size_t slash = outPath.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "" : outPath.substr(0, slash + 1);
    return folder + MemoFile::NameBeside(outPath, extension.c_str());
}

// For comparing paths where two spellings may name one file.
std::string Lowered(std::string text) {
    for (char& c : text) {
        c = char(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// An empty memo file of the form the table's program writes: its header, no
// memo yet.
std::string EmptyMemoFile(const Table& table) {
    std::string header(kMemoHeaderBytes, '\0');
    if (MemoFile::ExtensionsBeside(table.Path(), table.Format())[0] == std::string(".fpt")) {
        // The next free block comes right after the header: 512 / 64 makes it block 8. The numbers
        // in this form are big-endian.
        constexpr std::uint64_t kBlockSize = 64;
        PutBigEndian(header, 0, kMemoHeaderBytes / kBlockSize, 4);
        PutBigEndian(header, 6, kBlockSize, 2);
    } else {
        // Here the header takes up block 0, so the next free one is block 1, little-endian.
        PutLittleEndian(header, 0, 1, 4);
        if (table.Traits().levelFourMemo) {
            PutLittleEndian(header, 20, kMemoHeaderBytes, 2);
        }
    }
    return header;
}

// The original memo file's bytes, its next free block set past every block
// it holds where it said less; the change said into changes.
std::optional<std::string> MemoBytes(const MemoFile& memo, std::vector<RepairChange>& changes) {
    // Reads the whole file into memory through a descriptor of its own, closed before the outcome
    // is looked at so that no return leaves it open.
    const int descriptor = open(memo.Path().c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return std::nullopt;
    }
    std::string bytes(std::size_t(memo.Size()), '\0');
    const ReadOutcome read = ReadAt(descriptor, bytes.data(), bytes.size(), 0);
    close(descriptor);
    // A file too short to hold the numbers, or one without a block size, is passed on as it is.
    // Only a failed read gives nothing, and that ends the copy.
    if (read.end != ReadEnd::Whole || bytes.size() < 8 || memo.BlockSize() == 0) {
        return read.end == ReadEnd::Whole ? std::optional<std::string>(bytes) : std::nullopt;
    }
    const bool fox = memo.GetForm() == MemoFile::Form::FoxPro;
    const std::uint64_t said = fox ? BigEndian(bytes, 0, 4) : LittleEndian(bytes, 0, 4);
    // Rounded up so that a last block only partly filled counts too: 1,000 bytes in blocks of 64
    // make 16.
    const std::uint64_t blocks = (bytes.size() + memo.BlockSize() - 1) / memo.BlockSize();
    // The number is only ever raised. One that already lies at or past the end is left, as new
    // memos written there overwrite nothing.
    if (said < blocks) {
        (fox ? PutBigEndian : PutLittleEndian)(bytes, 0, blocks, 4);
        changes.push_back({FindingKind::MemoBlock, "the memo file's next free block " +
                                                       WithThousands(std::int64_t(said)) +
                                                       " set to " + WithThousands(std::int64_t(blocks))});
    }
    return bytes;
}

// Starts from a new outcome, so the changes and findings gathered so far are not reported for a
// copy that was not made.
RepairOutcome Ended(RepairOutcome::End end, std::string reason) {
    RepairOutcome outcome;
    outcome.end = end;
    outcome.reason = std::move(reason);
    return outcome;
}

}  // namespace

// Must match what the copy really does: a kind listed here is left out of the findings reported as
// kept, and a table with none of them gets no copy unless it is read from a compressed file or an
// archive.
bool CopyMends(FindingKind kind) {
    switch (kind) {
        case FindingKind::RecordCount:
        case FindingKind::Truncated:
        case FindingKind::HeaderLength:
        case FindingKind::Terminator:
        case FindingKind::DeletionFlag:
        case FindingKind::MemoBlock:
        case FindingKind::MemoMissing:
            return true;
        default:
            return false;
    }
}

RepairOutcome WriteRepairedCopy(const Table& table, const std::string& outPath,
                                const Progress& progress) {
    using End = RepairOutcome::End;
    const std::vector<Finding> findings = CheckTable(table);
    RepairOutcome outcome;
    for (const Finding& finding : findings) {
        if (!CopyMends(finding.kind)) {
            outcome.kept.push_back(finding);
        }
    }
    // A compressed table, or one inside an archive, is copied as a plain one.
    if (!Table::ReadFromCopy(table.Path()) &&
        std::none_of(findings.begin(), findings.end(),
                     [](const Finding& finding) { return CopyMends(finding.kind); })) {
        outcome.end = End::NothingToMend;
        return outcome;
    }
    const bool memoFields = table.Structure().hasMemoFields;
    const std::string memoPath = memoFields ? MemoPathBeside(outPath, table) : std::string();
    const MemoFile* memo = table.Memo();
    // Stands before any output is opened. The memo path is derived and not chosen by the user, so
    // it is checked as well, also against the memo file actually in use.
    if (NamesTableOrCompanion(table.Path(), outPath) ||
        (memoFields && (NamesTableOrCompanion(table.Path(), memoPath) ||
                        (memo && Lowered(memoPath) == Lowered(memo->Path()))))) {
        return Ended(End::Refused, kOutputIsTableReason);
    }

    const Layout layout = LayOut(table, findings);
    const std::optional<std::string> header = HeaderBytes(table, layout);
    if (!header) {
        return Ended(End::Failed, "the table's header could not be read");
    }
    std::vector<RepairChange>& changes = outcome.changes;
    if (Has(findings, FindingKind::RecordCount)) {
        changes.push_back({FindingKind::RecordCount, "header said " + WithThousands(table.RecordCount()) +
                                                         ", the copy holds " + WithThousands(layout.whole)});
    }
    if (layout.partial > 0) {
        changes.push_back({FindingKind::Truncated,
                           "the cut-off last record left out: " + WithThousands(layout.partial) +
                               " of its " + Counted(std::int64_t(table.RecordLength()), "byte", "bytes") +
                               " were there"});
    }
    if (Has(findings, FindingKind::Terminator)) {
        changes.push_back({FindingKind::Terminator,
                           "a 0x0D terminator written after the " +
                               Counted(std::int64_t(table.Columns().size()), "field descriptor",
                                       "field descriptors")});
    }
    // Judged by the two lengths and not by a finding, since a terminator put in can alter the
    // length as well.
    if (layout.HeaderLength() != table.RecordOffset(0)) {
        changes.push_back({FindingKind::HeaderLength,
                           "header length " + WithThousands(table.RecordOffset(0)) + " set to " +
                               WithThousands(layout.HeaderLength())});
    }

    // Both files are opened before the first byte is written, so a folder that takes no new file
    // is found out at once. A return before the commits below leaves the copy unplaced.
    StagedFile output(outPath);
    std::optional<StagedFile> memoOutput;
    if (memoFields) {
        memoOutput.emplace(memoPath);
    }
    if (!output.IsOpen() || (memoOutput && !memoOutput->IsOpen())) {
        return Ended(End::Failed, "the copy could not be created");
    }
    if (!WriteAll(output.Descriptor(), header->data(), header->size())) {
        return Ended(End::Failed, "the copy could not be written");
    }
    // A copy of the table's context, so the change to it stays here. MendRecord looks only at the
    // kind of a decoded memo, not at its content.
    DecodeContext context = table.Decoding();
    context.memoBytes = 0;
    const std::vector<const Column*> memoColumns = MemoColumns(table);
    const std::size_t length = table.RecordLength();
    std::vector<char> chunk(std::size_t(kChunkRecords) * length);
    CellValue value;
    RecordMends mends;
    // 10,000 records go in chunks of 4,096, 4,096 and 1,808. The progress is asked before each, so
    // a stop takes effect within one chunk.
    for (std::int64_t first = 0; first < layout.whole; first += kChunkRecords) {
        if (progress && !progress(first, layout.whole)) {
            return Ended(End::Stopped, "");
        }
        const auto count = std::size_t(std::min(kChunkRecords, layout.whole - first));
        // Reads from the original's start of records, while the writing simply goes on after the
        // new header; this is how records move when the header length changes.
        if (ReadAt(table.Descriptor(), chunk.data(), count * length,
                   layout.recordsAt + first * std::int64_t(length))
                .end != ReadEnd::Whole) {
            return Ended(End::Failed, "the table could not be read");
        }
        for (std::size_t i = 0; i < count; ++i) {
            MendRecord(chunk.data() + i * length, table, memoColumns, context, value, mends);
        }
        if (!WriteAll(output.Descriptor(), chunk.data(), count * length)) {
            return Ended(End::Failed, "the copy could not be written");
        }
    }
    // Follows the last whole record directly, or the header when there are no records.
    const char mark = char(kEndMark);
    if (!WriteAll(output.Descriptor(), &mark, 1)) {
        return Ended(End::Failed, "the copy could not be written");
    }
    if (mends.flags > 0) {
        changes.push_back({FindingKind::DeletionFlag,
                           Counted(mends.flags, "deletion flag", "deletion flags") +
                               " made blank, the records kept"});
    }
    if (memoOutput) {
        std::optional<std::string> memoBytes;
        if (memo) {
            memoBytes = MemoBytes(*memo, changes);
        } else {
            memoBytes = EmptyMemoFile(table);
            changes.push_back({FindingKind::MemoMissing,
                               "an empty memo file written beside the copy, " +
                                   Counted(mends.pointers, "memo pointer", "memo pointers") +
                                   " cleared"});
        }
        if (!memoBytes) {
            return Ended(End::Failed, "the memo file could not be read");
        }
        // Without a memo file the cleared pointers are already told in the change above, so they
        // are not told twice.
        if (memo && mends.pointers > 0) {
            changes.push_back({FindingKind::MemoBlock,
                               Counted(mends.pointers, "memo pointer", "memo pointers") +
                                   " to blocks the memo file lacks cleared"});
        }
        if (!WriteAll(memoOutput->Descriptor(), memoBytes->data(), memoBytes->size())) {
            return Ended(End::Failed, "the copy's memo file could not be written");
        }
    }
    // The last chance to stop: after this the files are put in place.
    if (progress && !progress(layout.whole, layout.whole)) {
        return Ended(End::Stopped, "");
    }
    // The memo file first: a table in place always has its memos.
    if ((memoOutput && !memoOutput->Commit()) || !output.Commit()) {
        return Ended(End::Failed, "the copy could not be written");
    }
    outcome.end = End::Written;
    return outcome;
}

}  // namespace tabulon::writers
