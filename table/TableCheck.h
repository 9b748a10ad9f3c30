#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Progress.h"
#include "Result.h"
#include "Table.h"

namespace tabulon {

// What can be wrong with a table, each named as check prints it.
enum class FindingKind {
    Version,       // a version byte no layout uses (or dBase II's, which is not read)
    Terminator,    // no 0x0D ends the descriptors before the header length
    HeaderLength,  // the header length is not where the terminator puts it
    RecordLength,  // the header's record length is not 1 + the fields' lengths
    RecordCount,   // the header's count is not the whole records the file holds
    Truncated,     // the file ends inside a record
    DeletionFlag,  // records whose first byte is neither blank nor *
    BadValue,      // values of a field that cannot be read as its type
    MemoMissing,   // memo fields, but no memo file beside the table
    MemoBlock,     // memo pointers past the memo file's end or to damaged blocks
    Date,          // the header's last-update date is no date
    FieldName,     // a field name that is empty, unprintable or repeated
};

// Where the records end and what the file holds of them, were they to start
// at recordsAt: the records it holds whole, and the bytes of one more after
// them. One 0x1A after the last whole record is the end mark, not a record.
struct RecordArea {
    std::int64_t whole = 0;
    std::int64_t partial = 0;
};
RecordArea MeasureRecordArea(const Table& table, std::int64_t recordsAt);

// "version", "header-length", ...
const char* FindingKindName(FindingKind kind);

// One thing wrong with a table, said in one English sentence with its figures.
struct Finding {
    FindingKind kind;
    std::string text;
};

// Everything wrong with an open table, in the order of FindingKind: first what
// its header and descriptors say, then what one pass over every record finds
// (each record read once, every value decoded, memo pointers followed), with
// memory that stays flat at any table size. The progress hears of the records
// done of total at the scan's start, after each part of the records it checks,
// and at its end: the parts of a table with memo fields are a few dozen
// records, so a stop is heard soon even where memo values are slow to read.
// Stopped through it, it gives the findings of the header and descriptors
// alone. Reads the table through
// positioned reads only, so it may run on a worker thread while other readers
// use the same table. The records marked deleted (*) are counted into
// deletedRecords, where given, as they are read.
std::vector<Finding> CheckTable(const Table& table, const Progress& progress = {},
                                std::int64_t* deletedRecords = nullptr);

// The findings of the table at path: a dBase II table, which the full reading
// does not open, gives the version finding; a file that cannot be opened at
// all, its error; one cut short while it was read, that error, as its findings
// were made of part of it.
Result<std::vector<Finding>> CheckTableFile(const std::string& path,
                                            const Progress& progress = {});

// One sentence for a findings bar: the first finding's text, with how many
// more there are; empty when there is none.
std::string SummarizeFindings(const std::vector<Finding>& findings);

}  // namespace tabulon
