/*
 * Runs typed file names through ResolveSaveTarget with two file types on offer and checks the
 * final path and the type together, since a typed extension can overrule the chosen type.
 */
#include <gtest/gtest.h>

#include "records/SaveTarget.h"

namespace tabulon::records {
namespace {

// These are positions in the extension list given to ResolveSaveTarget, so they must follow its
// order: .csv, then .xlsx.
constexpr std::size_t kCsv = 0;
constexpr std::size_t kWorkbook = 1;

TEST(SaveTargetTest, ATypedExtensionOfATypeWinsAnyOtherNameGetsTheChosenOne) {
    struct Case {
        const char* name;
        const char* typed;
        std::size_t chosen;
        const char* path;
        std::size_t type;
    };
    // Only the end of the last path part counts, in capitals or not, and it is kept as typed. The
    // name /d/.csv has no extension, so .xlsx is added; a trailing dot is reused, giving rows.xlsx
    // and not rows..xlsx.
    const Case cases[] = {
        {"no extension, workbook chosen", "/d/rows", kWorkbook, "/d/rows.xlsx", kWorkbook},
        {"no extension, CSV chosen", "/d/rows", kCsv, "/d/rows.csv", kCsv},
        {"the chosen type's own", "/d/rows.csv", kCsv, "/d/rows.csv", kCsv},
        {"a CSV name under the workbook", "/d/rows.csv", kWorkbook, "/d/rows.csv", kCsv},
        {"a workbook name under CSV", "/d/rows.xlsx", kCsv, "/d/rows.xlsx", kWorkbook},
        {"capitals", "/d/ROWS.XLSX", kCsv, "/d/ROWS.XLSX", kWorkbook},
        {"mixed case", "/d/rows.Csv", kWorkbook, "/d/rows.Csv", kCsv},
        {"another extension", "/d/rows.txt", kWorkbook, "/d/rows.txt.xlsx", kWorkbook},
        {"a dated name", "/d/rows.2024", kCsv, "/d/rows.2024.csv", kCsv},
        {"an extension-like end that is not one", "/d/rows.xlsxx", kCsv, "/d/rows.xlsxx.csv", kCsv},
        {"a dot in the folder only", "/d/v1.csv/rows", kWorkbook, "/d/v1.csv/rows.xlsx", kWorkbook},
        {"a trailing dot", "/d/rows.", kWorkbook, "/d/rows.xlsx", kWorkbook},
        {"a hidden file's leading dot", "/d/.csv", kWorkbook, "/d/.csv.xlsx", kWorkbook},
        {"a hidden file with an extension", "/d/.rows.csv", kWorkbook, "/d/.rows.csv", kCsv},
        {"a relative name", "rows", kCsv, "rows.csv", kCsv},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SaveTarget target = ResolveSaveTarget(c.typed, {".csv", ".xlsx"}, c.chosen);
        EXPECT_EQ(target.path, c.path);
        EXPECT_EQ(target.type, c.type);
    }
}

}  // namespace
}  // namespace tabulon::records
