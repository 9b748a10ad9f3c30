#pragma once

#include "ExportRun.h"
#include "ExportWriters.h"
#include "TextFormat.h"
#include "table/Table.h"

namespace tabulon::writers {

// Writes the selected records of the table in format to the file at
// descriptor (from its start), the same bytes with the same reports to the
// progress as the one-core export. The chunks of the table are formatted on
// the threads of the options' plan and written in file order as each is
// done, while the disk writes behind; at most two chunks more than there are
// threads are held at once, never the whole output. Gives how the scan ended and sets
// written to whether every byte was written.
ScanEnd WriteTextInChunks(const ClassicTable& table, const ExportOptions& options,
                          const TextFormat& format, int descriptor, bool& written);

}  // namespace tabulon::writers
