#include "TableError.h"

namespace tabulon {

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
    }
    return std::string();
}

}  // namespace tabulon
