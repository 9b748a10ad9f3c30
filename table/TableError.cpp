/*
 * Turns the error codes of opening and reading a table into the text shown to the user. A single
 * switch picks the message, and the path is worked into those that name a file or archive. Nothing
 * is kept between calls, so the text depends on the two arguments alone.
 */
#include "TableError.h"

namespace tabulon {

// The path is used by the unreadable-descriptors message and the five archive messages; the others
// ignore it. The texts for NoPath and HeaderCutShort contain a line break, which matters to a
// caller that shows messages on one line.
std::string TableErrorMessage(TableError error, const std::string& tablePath) {
    switch (error) {
        case TableError::NoPath:
            return "You must select a dBase file name first,\n click on Open DB icon.";
        case TableError::NotOpened: return "ERROR: File couldn't be opened.";
        case TableError::HeaderCutShort: return "Unexpected end of database file.\n";
        case TableError::HeaderUnreadable: return "ERROR: File read error (Database header).";
        case TableError::VersionRefused: return "The version of dBASE may not be compatable.";
        case TableError::DescriptorsNotAllocated:
            return "Couldn't allocate memory for the column definations.";
        case TableError::DescriptorsCutShort:
            return "ERROR: Unexpected end of file (Column definations).";
        case TableError::DescriptorsUnreadable:
            return "ERROR: File '" + tablePath + "', read error (Column definations).";
        case TableError::DBase2NotRead:
            return "The table is a dBase II table (version byte 0x02), which is not read.";
        case TableError::CutShortWhileRead: return "The table was cut short while it was read.";
        case TableError::CompressedCutShort:
            return "The table's compressed records end before their end code: the file is cut "
                   "short.";
        case TableError::CompressedDamaged:
            return "The table's compressed records are damaged and cannot be decompressed.";
        case TableError::CompressedTooLong:
            return "The table's compressed records hold more than the records its header counts.";
        case TableError::NoRoomToDecompress:
            return "There is no room in the cache folder to decompress the table.";
        case TableError::ScratchNotWritten:
            return "The table could not be written to the cache folder.";
        case TableError::OpenCancelled: return "The table's opening was cancelled.";
        case TableError::ArchiveUnreadable: return "The archive '" + tablePath + "' cannot be read.";
        case TableError::NotInArchive: return "The archive holds no file '" + tablePath + "'.";
        // The path appears twice, the second time as a pattern to follow: for tables.zip the
        // message suggests 'tables.zip/NAME.dbf'.
        case TableError::ArchiveHoldsSeveral:
            return "The archive '" + tablePath +
                   "' holds more than one table: name one as a file in it, as in '" + tablePath +
                   "/NAME.dbf'.";
        case TableError::MemberEncrypted:
            return "The file '" + tablePath + "' is encrypted in its archive, which is not read.";
        case TableError::MemberMethodUnsupported:
            return "The file '" + tablePath +
                   "' is compressed in its archive with a method that is not read.";
    }
    // Reached only by a value outside the declared errors, since each enumerator returns above.
    // The switch has no default, so a compiler that warns about unhandled enumerators can point
    // out a new error without a message.
    return std::string();
}

}  // namespace tabulon
