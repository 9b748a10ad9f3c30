#include "MemoFile.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "FileNames.h"

namespace tabulon {

namespace {

constexpr std::uint32_t kDBase3BlockSize = 512;
constexpr std::int64_t kHeaderBytes = 512;
// No memo is read past this, so a damaged length cannot make the reader
// allocate the machine's memory.
constexpr std::uint64_t kLargestMemo = 64u << 20;
// A dBase III memo runs to its first 0x1A, which dBase III and Clipper wrote
// within 64 KiB. One without a mark in its first mebibyte is taken as
// damaged, so that a memo file of blocks without marks (a sparse one, say)
// costs each pointer into it a mebibyte of reading at most, not the file.
constexpr std::size_t kLongestEndMarkedMemo = 1 << 20;
// Most memos fit in a block, so the reading of one starts with a block and
// doubles its reads up to this.
constexpr std::size_t kLargestMemoRead = 256 << 10;
constexpr char kEndMark = 0x1A;

std::uint32_t BigEndian32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           p[3];
}
std::uint32_t LittleEndian32(const unsigned char* p) {
    return (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) |
           p[0];
}

// The regular file in folder named name in any letter case, an exact match
// first; path gets its name.
TableFile OpenInAnyCase(const std::string& folder, const std::string& name, std::string& path) {
    path = folder + name;
    TableFile file = TableFile::OpenRegular(path.c_str());
    if (file.IsOpen()) {
        return file;
    }
    if (DIR* dir = opendir(folder.empty() ? "." : folder.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            if (SameLetters(entry->d_name, name)) {
                path = folder + entry->d_name;
                file = TableFile::OpenRegular(path.c_str());
                if (file.IsOpen()) {
                    break;
                }
            }
        }
        closedir(dir);
    }
    return file;
}

}  // namespace

std::string MemoFile::NameBeside(const std::string& tablePath, const char* extension) {
    const std::size_t slash = tablePath.rfind('/');
    std::string stem = slash == std::string::npos ? tablePath : tablePath.substr(slash + 1);
    const std::size_t dot = stem.rfind('.');
    if (dot != std::string::npos && dot > 0) {
        stem.resize(dot);
    }
    return stem + extension;
}

MemoExtensions MemoFile::ExtensionsBeside(const std::string& tablePath, TableFormat format) {
    if (format == TableFormat::VisualFoxPro && HasExtension(tablePath, ".dbc")) {
        return kContainerMemo;
    }
    return TraitsOf(format).memoExtensions;
}

std::optional<MemoFile> MemoFile::OpenBeside(const std::string& tablePath, TableFormat format) {
    const std::string folder = FolderOf(tablePath);
    const FormatTraits& traits = TraitsOf(format);
    for (const char* extension : ExtensionsBeside(tablePath, format)) {
        if (!extension) {
            break;
        }
        std::string path;
        TableFile file = OpenInAnyCase(folder, NameBeside(tablePath, extension), path);
        struct stat status;
        if (!file.IsOpen() || fstat(file.Descriptor(), &status) != 0) {
            continue;
        }
        unsigned char header[32] = {};
        ReadAt(file.Descriptor(), header, sizeof header, 0);
        const bool dbt = std::strcmp(extension, ".dbt") == 0;
        const Form form = !dbt ? Form::FoxPro : traits.levelFourMemo ? Form::DBase4 : Form::DBase3;
        std::uint32_t blockSize = kDBase3BlockSize;
        if (form == Form::FoxPro) {
            blockSize = (std::uint32_t{header[6]} << 8) | header[7];
        } else if (form == Form::DBase4) {
            blockSize = std::uint32_t{header[20]} | (std::uint32_t{header[21]} << 8);
        }
        if (blockSize == 0) {
            blockSize = kDBase3BlockSize;
        }
        return MemoFile(path, std::move(file), form, blockSize, status.st_size);
    }
    return std::nullopt;
}

MemoFile::Memo MemoFile::Read(std::uint64_t block, std::size_t most) const {
    const std::uint64_t at = block * m_blockSize;
    // Block 0 holds the header (in FoxPro, the blocks the 512-byte header
    // covers), so no memo lies there.
    if (block == 0 || at < std::uint64_t(m_form == Form::FoxPro ? kHeaderBytes : m_blockSize) ||
        at >= static_cast<std::uint64_t>(m_size) || block > (std::uint64_t{1} << 40)) {
        return {Memo::Kind::Unreadable, {}, "the memo file has no such block"};
    }
    const std::int64_t offset = static_cast<std::int64_t>(at);
    unsigned char head[8] = {};
    const ReadOutcome read = ReadAt(m_file.Descriptor(), head, sizeof head, offset);
    if (m_form == Form::FoxPro) {
        if (read.end != ReadEnd::Whole) {
            return {Memo::Kind::Unreadable, {}, "the memo block is cut short"};
        }
        const std::uint32_t type = BigEndian32(head);
        Memo memo = ReadCounted(offset + 8, BigEndian32(head + 4), most);
        if (memo.kind != Memo::Kind::Unreadable && type != 1) {
            memo.kind = Memo::Kind::Binary;
        }
        return memo;
    }
    // dBase IV and later start each block with FF FF 08 00 and a length that
    // counts those eight bytes; dBase III blocks hold the text up to 0x1A.
    if (read.end == ReadEnd::Whole && head[0] == 0xFF && head[1] == 0xFF && head[2] == 0x08 &&
        head[3] == 0x00) {
        const std::uint32_t length = LittleEndian32(head + 4);
        if (length < 8) {
            return {Memo::Kind::Unreadable, {}, "the memo block's length is damaged"};
        }
        return ReadCounted(offset + 8, length - 8, most);
    }
    if (m_form == Form::DBase4) {
        return {Memo::Kind::Unreadable, {}, "the memo block is damaged"};
    }
    return ReadToEndMark(offset, most);
}

MemoFile::Memo MemoFile::ReadCounted(std::int64_t at, std::uint64_t length,
                                     std::size_t most) const {
    if (length > kLargestMemo || at + static_cast<std::int64_t>(length) > m_size) {
        return {Memo::Kind::Unreadable, {}, "the memo's length runs past the memo file"};
    }
    std::string bytes(std::min<std::uint64_t>(length, most), '\0');
    if (ReadAt(m_file.Descriptor(), bytes.data(), bytes.size(), at).end != ReadEnd::Whole) {
        return {Memo::Kind::Unreadable, {}, "the memo could not be read"};
    }
    const bool cut = bytes.size() < length;
    return {Memo::Kind::Text, std::move(bytes), "", cut};
}

MemoFile::Memo MemoFile::ReadToEndMark(std::int64_t at, std::size_t most) const {
    std::string bytes;
    std::vector<char> piece(kDBase3BlockSize);
    for (std::size_t done = 0; done < kLongestEndMarkedMemo;) {
        piece.resize(std::min(piece.size(), kLongestEndMarkedMemo - done));
        const ReadOutcome read = ReadAt(m_file.Descriptor(), piece.data(), piece.size(),
                                        at + static_cast<std::int64_t>(done));
        const void* mark = std::memchr(piece.data(), kEndMark, read.bytesRead);
        const std::size_t text =
            mark ? static_cast<std::size_t>(static_cast<const char*>(mark) - piece.data())
                 : read.bytesRead;
        const std::size_t kept = std::min(text, most - std::min(most, bytes.size()));
        bytes.append(piece.data(), kept);
        if (mark) {
            const bool cut = done + text > bytes.size();
            return {Memo::Kind::Text, std::move(bytes), "", cut};
        }
        if (read.end != ReadEnd::Whole) {
            break;
        }
        done += read.bytesRead;
        piece.resize(std::min(2 * piece.size(), kLargestMemoRead));
    }
    return {Memo::Kind::Unreadable, {}, "the memo has no end mark"};
}

}  // namespace tabulon
