// The three export writers on any bytes as a table file, each writing into a
// temporary folder; every run leaves the target whole or absent and no
// temporary file behind.

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "FuzzInput.h"
#include "export/ExportWriters.h"

using namespace tabulon;

namespace {

const std::string& OutputFolder() {
    static const std::string folder = [] {
        char pattern[] = "/tmp/tabulon-fuzz-XXXXXX";
        const char* made = mkdtemp(pattern);
        return std::string(made ? made : "/tmp");
    }();
    return folder;
}

int EntriesIn(const std::string& folder) {
    int entries = 0;
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            entries += entry->d_name[0] != '.';
        }
        closedir(dir);
    }
    return entries;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzFile file(data, size);
    fuzz::SilentReporter reporter;
    const std::string& folder = OutputFolder();
    const std::string targets[] = {folder + "/t.htm", folder + "/t.csv", folder + "/t.xlsx"};
    const bool done[] = {writers::ExportToHtml(file.path(), targets[0], reporter),
                         writers::ExportToCsv(file.path(), targets[1], reporter),
                         writers::ExportToExcel(file.path(), targets[2], reporter)};
    int expected = 0;
    for (int i = 0; i < 3; ++i) {
        expected += done[i];
    }
    if (EntriesIn(folder) != expected) {
        __builtin_trap();  // a partial or temporary file was left behind
    }
    for (const std::string& target : targets) {
        unlink(target.c_str());
    }
    return 0;
}
