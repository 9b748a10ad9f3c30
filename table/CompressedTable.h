#pragma once

#include <cstdint>
#include <string>

#include "Progress.h"
#include "Result.h"
#include "TableFile.h"

namespace tabulon {

// A table as Brazil's health ministry (DATASUS) publishes it, a .dbc: a dBase
// header, a 4-byte check value (which its publishers' own tools do not
// verify), then the records as one PKWare DCL implode stream. Told from a
// Visual FoxPro database container, also a .dbc, by its size, which is not
// that of the records its header counts, and by the implode header after the
// check value.
bool IsCompressedTable(const std::string& path, int descriptor, std::int64_t fileSize);

// The table with its records decompressed into a scratch file: the header's
// bytes as they stand, then the records, so that every reading reads it as
// any table. progress is told the bytes written of those the header counts.
// A stream that would give more than the header counts (and the end-of-file
// mark) is refused as damaged.
Result<TableFile> DecompressTable(int descriptor, std::int64_t fileSize, const Progress& progress);

}  // namespace tabulon
