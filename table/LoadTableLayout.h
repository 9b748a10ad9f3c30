#pragma once

#include <optional>
#include <string>

#include "Reporter.h"
#include "Result.h"
#include "Table.h"

namespace tabulon {

// The load sequence of the classic commands, in its order: path check, open,
// header, version, descriptor array, descriptors. The first step that fails
// ends it; each failure has one message (TableErrorMessage).

// The path check, reported: a command that runs it alone shows its message.
bool CheckTablePath(const std::string& path, Reporter& reporter);

// The path check and the open.
Result<ClassicTable> OpenTable(const std::string& path);
// The header, version, descriptor array and descriptors of an opened table.
Result<ClassicTable> ReadTableLayout(Result<ClassicTable> opened);
// The whole sequence.
Result<ClassicTable> LoadTable(const std::string& path);

// A result shown to the user: the table, or none once its failure's message
// (with path where it names it) has been shown.
std::optional<ClassicTable> Reported(Result<ClassicTable> result, const std::string& path,
                                     Reporter& reporter);

// The whole sequence, reported.
std::optional<ClassicTable> LoadTableLayout(const std::string& path, Reporter& reporter);

// The code page of an opened table's texts, its header read for that; with
// no header to read, what the path alone gives (a .cpg file, else the default).
CodePage DetectOpenedCodePage(Result<ClassicTable>& opened, const std::string& path);

}  // namespace tabulon
