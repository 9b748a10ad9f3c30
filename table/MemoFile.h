#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "TableFile.h"
#include "TableFormat.h"

namespace tabulon {

// The memo file beside a table: the .dbt of dBase (blocks of 512 bytes in
// dBase III, of the header's size from dBase IV on) or the .fpt of FoxPro
// (blocks of the header's size, each typed). Read from any thread.
class MemoFile {
public:
    enum class Form { DBase3, DBase4, FoxPro };

    struct Memo {
        enum class Kind { Text, Binary, Unreadable };
        Kind kind;
        std::string bytes;     // text in the table's code page, or binary bytes
        const char* why = "";  // for an unreadable memo
        bool cut = false;      // bytes holds only the first bytes asked for
    };

    // The memo file's name, without its folder: the table's, its extension
    // replaced by extension.
    static std::string NameBeside(const std::string& tablePath, const char* extension);

    // The extensions its memo file may have, in the order they are tried: a
    // Visual FoxPro database container (a .dbc) keeps its memos in a .dct,
    // in FoxPro's form; other tables in those of their format.
    static MemoExtensions ExtensionsBeside(const std::string& tablePath, TableFormat format);

    // Same name as the table, an extension of ExtensionsBeside in any letter
    // case; none when there is none.
    static std::optional<MemoFile> OpenBeside(const std::string& tablePath, TableFormat format);

    // The memo at block, its bytes up to the most asked for: a memo is told
    // readable or not whatever the most, the rest of it unread where it says
    // its length.
    Memo Read(std::uint64_t block, std::size_t most = SIZE_MAX) const;

    const std::string& Path() const { return m_path; }
    Form GetForm() const { return m_form; }
    std::int64_t Size() const { return m_size; }
    std::uint32_t BlockSize() const { return m_blockSize; }

private:
    MemoFile(std::string path, TableFile file, Form form, std::uint32_t blockSize,
             std::int64_t size)
        : m_path(std::move(path)),
          m_file(std::move(file)),
          m_form(form),
          m_blockSize(blockSize),
          m_size(size) {}

    Memo ReadToEndMark(std::int64_t at, std::size_t most) const;
    Memo ReadCounted(std::int64_t at, std::uint64_t length, std::size_t most) const;

    std::string m_path;
    TableFile m_file;
    Form m_form;
    std::uint32_t m_blockSize;
    std::int64_t m_size;
};

}  // namespace tabulon
