#pragma once

#include <string>

#include "Reporter.h"

namespace tabulon {

// Why a step of opening a table failed, one code per message of the load.
enum class TableError {
    NoPath,                   // no table was chosen
    NotOpened,                // the file could not be opened for reading
    HeaderCutShort,           // the file ends inside the 32-byte header
    HeaderUnreadable,         // reading the header failed short of the end
    VersionRefused,           // the version is not one the classic commands read
    DescriptorsNotAllocated,  // the header length makes no descriptor array
    DescriptorsCutShort,      // the file ends inside the field descriptors
    DescriptorsUnreadable,    // reading the descriptors failed short of the end
    DBase2NotRead,            // a dBase II table, whose header the full reading does not read
    CutShortWhileRead,        // the file ended before records it held when it was opened
    CompressedCutShort,       // a compressed table's records end before their end code
    CompressedDamaged,        // a compressed table's records are not a stream that decompresses
    CompressedTooLong,        // a compressed table's records are more than its header counts
    NoRoomToDecompress,       // the cache folder's file system has no room for the records
    ScratchNotWritten,        // the table could not be written to the cache folder
    OpenCancelled,            // the user stopped the table's opening
    ArchiveUnreadable,        // the .zip archive a path leads through cannot be read
    NotInArchive,             // the archive holds no file of the path's name
    ArchiveHoldsSeveral,      // an archive named alone holds more than one table
    MemberEncrypted,          // the archive's file is encrypted
    MemberMethodUnsupported,  // the archive's file is compressed in a way that is not read
};

// The message each failure is shown with; tablePath goes into the one that names it.
std::string TableErrorMessage(TableError error, const std::string& tablePath);

inline void ReportTableError(Reporter& reporter, TableError error, const std::string& tablePath) {
    reporter.ShowMessage(TableErrorMessage(error, tablePath));
}

}  // namespace tabulon
