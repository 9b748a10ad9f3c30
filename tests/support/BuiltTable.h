#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Table.h"
#include "TempFolder.h"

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

// A dBase III memo file holding texts, each in blocks of its own from block
// 1 on, and the ten-digit block number a memo field holds for each.
struct DBase3Memo {
    std::string bytes;
    std::vector<std::string> blocks;

    explicit DBase3Memo(const std::vector<std::string>& texts) : bytes(512, '\0') {
        for (const std::string& text : texts) {
            const std::size_t block = bytes.size() / 512;
            blocks.push_back(std::string(10 - std::to_string(block).size(), ' ') +
                             std::to_string(block));
            std::string body = text + "\x1a\x1a";
            body.resize((body.size() + 511) / 512 * 512, '\0');
            bytes += body;
        }
        bytes[0] = static_cast<char>(bytes.size() / 512);
    }
};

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
