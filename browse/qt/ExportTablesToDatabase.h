#pragma once

#include <string>

#include "table/CodePage.h"

class QWidget;

namespace tabulon::browse {

// File > Export Tables to Database: asks whether the table at tablePath or
// every table of its folder goes, and into which SQLite file (asking before
// one is replaced), then writes them with the export's progress and its
// Cancel, and shows what each table gave. The table's texts are read in
// codePage, the code page it is shown in; the folder's each in its own.
void ExportTablesToDatabase(QWidget* owner, const std::string& tablePath,
                            const CodePageInfo& codePage);

// The same for tables, the path of a table or a folder, without asking which:
// a table in codePage where one is given, else each in the code page the
// browse window shows it in.
void ExportToDatabase(QWidget* owner, const std::string& tables, const CodePageInfo* codePage);

}  // namespace tabulon::browse
