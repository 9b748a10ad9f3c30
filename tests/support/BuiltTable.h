#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "MemoFileBuilder.h"
#include "TempFolder.h"
#include "table/Table.h"

namespace tabulon::test {

// A builder's table written into a folder of its own, with its memo file when
// given one, and opened by the full reading.
class BuiltTable {
public:
    explicit BuiltTable(const std::string& bytes, const std::string& memo = {},
                        const std::string& memoExtension = ".dbt")
        : m_path(Write(bytes, memo, memoExtension)), m_opened(Table::Open(m_path)) {}

    explicit operator bool() const { return static_cast<bool>(m_opened); }
    const Table& operator*() const { return *m_opened; }
    const Table* operator->() const { return &*m_opened; }
    const std::string& Path() const { return m_path; }
    const TempFolder& Folder() const { return m_folder; }
    // The column named name; the first when none is.
    const Column& ColumnNamed(const std::string& name) const {
        for (const Column& column : m_opened->Columns()) {
            if (column.name == name) {
                return column;
            }
        }
        return m_opened->Columns().front();
    }

private:
    std::string Write(const std::string& bytes, const std::string& memo,
                      const std::string& memoExtension) {
        if (!memo.empty()) {
            m_folder.write("t" + memoExtension, memo);
        }
        return m_folder.write("t.dbf", bytes);
    }

    TempFolder m_folder;
    std::string m_path;
    Result<Table> m_opened;
};

// The ten digits of text a dBase memo field holds for a block, and those of
// texts added to a memo file, in their order.
inline std::string MemoPointer(std::uint32_t block) {
    const std::string digits = std::to_string(block);
    return std::string(10 - digits.size(), ' ') + digits;
}

inline std::vector<std::string> MemoPointers(MemoFileBuilder& memo,
                                             const std::vector<std::string>& texts) {
    std::vector<std::string> pointers;
    for (const std::string& text : texts) {
        pointers.push_back(MemoPointer(memo.memo(text)));
    }
    return pointers;
}

// Little-endian bytes of binary fields.
inline std::string LittleEndian(std::uint64_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) {
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
    return out;
}

inline std::string DoubleBytes(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return LittleEndian(bits, 8);
}

// A Visual FoxPro date-time: the Julian day number, then the milliseconds.
inline std::string VfpDateTime(std::uint32_t julianDay, std::uint32_t milliseconds) {
    return LittleEndian(julianDay, 4) + LittleEndian(milliseconds, 4);
}

}  // namespace tabulon::test
