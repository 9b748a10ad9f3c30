/*
 * Chains the steps of loading a table so that the first error travels on as a value and is shown
 * in one place. LoadTable passes the opened table through the layout steps, and Reported turns the
 * outcome into a table or a shown message.
 */
#include "LoadTableLayout.h"

namespace tabulon {

bool CheckTablePath(const std::string& path, Reporter& reporter) {
    if (!path.empty()) {
        return true;
    }
    ReportTableError(reporter, TableError::NoPath, path);
    return false;
}

Result<ClassicTable> OpenTable(const std::string& path) {
    // The same test as CheckTablePath, but returned as an error without a message, so Reported
    // doesn't show it twice.
    if (path.empty()) {
        return TableError::NoPath;
    }
    return ClassicTable::OpenFile(path);
}

Result<ClassicTable> ReadTableLayout(Result<ClassicTable> opened) {
    // A failed open passes through unchanged, which lets LoadTable nest the two calls.
    if (!opened) {
        return opened;
    }
    // The steps below fill the table inside opened, so returning opened hands back what they read.
    ClassicTable& table = *opened;
    if (std::optional<TableError> error = table.ReadHeader()) {
        return *error;
    }
    if (std::optional<TableError> error = table.CheckVersion()) {
        return *error;
    }
    if (std::optional<TableError> error = table.ReadFields()) {
        return *error;
    }
    return opened;
}

Result<ClassicTable> LoadTable(const std::string& path) {
    return ReadTableLayout(OpenTable(path));
}

std::optional<ClassicTable> Reported(Result<ClassicTable> result, const std::string& path,
                                     Reporter& reporter) {
    if (!result) {
        ReportTableError(reporter, result.Error(), path);
        return std::nullopt;
    }
    return std::move(*result);
}

std::optional<ClassicTable> LoadTableLayout(const std::string& path, Reporter& reporter) {
    return Reported(LoadTable(path), path, reporter);
}

CodePage DetectOpenedCodePage(Result<ClassicTable>& opened, const std::string& path) {
    if (opened) {
        opened->ReadHeader();
        return opened->DetectCodePage();
    }
    return DetectCodePage(path, 0);
}

}  // namespace tabulon
