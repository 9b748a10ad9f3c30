#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tabulon::records {

// The file a save dialog's answer names, and which of the dialog's file
// types it is to be written as.
struct SaveTarget {
    std::string path;
    std::size_t type;
};

// The name the user typed decides when its extension is one of the types'
// (".csv", ".xlsx", in any letter case): that type, the name as typed. Any
// other name keeps the type chosen in the dialog and gets its extension
// added. extensions holds each type's, dot first; chosen indexes it.
SaveTarget ResolveSaveTarget(std::string_view typed,
                             const std::vector<std::string_view>& extensions, std::size_t chosen);

}  // namespace tabulon::records
