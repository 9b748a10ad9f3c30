#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DbfFieldDescriptor.h"
#include "DbfHeader.h"
#include "Reporter.h"

namespace tabulon {

// An open table file with a read buffer of its own: records are read one by
// one, and the stdio default of a few kilobytes would make long scans cost a
// system call every few records. Closed when it goes.
class TableFile {
public:
    TableFile() = default;
    explicit TableFile(std::FILE* file);
    TableFile(TableFile&&) = default;
    TableFile& operator=(TableFile&&) = default;

    std::FILE* get() const { return m_file.get(); }
    void reset() { m_file.reset(); }
    explicit operator bool() const { return m_file != nullptr; }

private:
    struct Closer {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    // Declared first so the file, which reads into it, closes before it goes.
    std::unique_ptr<char[]> m_buffer;
    std::unique_ptr<std::FILE, Closer> m_file;
};

enum class DescriptorLayout { Classic, Level7 };

// Where the field descriptors are and how many there are.
struct FieldArea {
    DescriptorLayout layout = DescriptorLayout::Classic;
    std::uint32_t fieldCount = 0;
};

// What a successful load hands to its command: the open table file, its header
// and its descriptors. The command owns it; the file closes with it.
struct TableLayout {
    TableFile file;
    DbfHeader header;
    std::vector<DbfFieldDescriptor> fields;
};

// The steps of the load, in their order, for commands that run only some of
// them or put steps of their own between them. Each failing step has shown its
// message; a file handed in is closed when the step's caller lets it go.
bool CheckTablePath(const std::string& path, Reporter& reporter);
TableFile OpenTableFile(const std::string& path, Reporter& reporter);
std::optional<DbfHeader> ReadTableHeader(std::FILE* file, Reporter& reporter);
bool CheckTableVersion(const DbfHeader& header, Reporter& reporter);
FieldArea LocateFieldArea(std::FILE* file, const DbfHeader& header);
std::optional<std::vector<DbfFieldDescriptor>> ReadFieldDescriptors(std::FILE* file,
                                                                    const DbfHeader& header,
                                                                    const std::string& path,
                                                                    Reporter& reporter);

// Path check and open.
TableFile OpenTable(const std::string& path, Reporter& reporter);
// Header, version, descriptor array and descriptors of a table that is open.
std::optional<TableLayout> ReadTableLayout(TableFile file, const std::string& path,
                                           Reporter& reporter);
// The whole load sequence.
std::optional<TableLayout> LoadTableLayout(const std::string& path, Reporter& reporter);

}  // namespace tabulon
