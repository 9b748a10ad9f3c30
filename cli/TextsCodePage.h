#pragma once

#include "CliCommand.h"
#include "table/Reporter.h"
#include "table/Table.h"

namespace tabulon {

// The code page a command reads the table's texts in: the one --encoding
// names; with --encoding auto, where the table names none (or one its texts
// cannot be in), the one its texts tell best, said to notes when another
// reads them nearly as well; else the table's own.
const CodePageInfo& TextsCodePage(const CliOptions& options, const Table& table,
                                  Reporter* notes);

}  // namespace tabulon
