/*
 * Reads tables out of .zip archives through libzip by copying them to ordinary files in a scratch
 * folder. SplitArchivePath parts a path into archive and member, touching just the file system,
 * and its result is what ExtractArchiveTable takes. That function settles on one member, gathers
 * the companions that share its stem, checks that there is room for them all, then has CopyOut
 * write them one by one. The first failure ends the extraction and is returned as a TableError,
 * with the files written so far left in the folder.
 */
#include "ArchiveTable.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <zip.h>

#include <memory>

#include "FileNames.h"
#include "TableFile.h"

namespace tabulon {

namespace {

// The extensions of the files copied out with a table.
constexpr const char* kCompanionExtensions[] = {".dbt", ".fpt", ".dct", ".cpg"};

// Discarding closes the archive without trying to write anything back. The unique_ptr skips this
// call when zip_open gave null.
struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using OpenArchive = std::unique_ptr<zip_t, ArchiveCloser>;

OpenArchive OpenForReading(const std::string& path) {
    int error = 0;
    return OpenArchive(zip_open(path.c_str(), ZIP_RDONLY, &error));
}

bool IsRegularFile(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool IsTableName(const std::string& name) {
    return HasExtension(name, ".dbf") || HasExtension(name, ".dbc");
}

std::string NameOf(const std::string& member) {
    const std::size_t slash = member.rfind('/');
    return slash == std::string::npos ? member : member.substr(slash + 1);
}

// The member without its extension but with its folders, so that equal stems mean the same folder
// too. A dot counts after the last slash alone: "tables/people.dbf" gives "tables/people", while
// "data.v2/people" stays whole.
std::string StemOf(const std::string& member) {
    const std::size_t dot = member.rfind('.');
    const std::size_t slash = member.rfind('/');
    return dot != std::string::npos && (slash == std::string::npos || dot > slash)
               ? member.substr(0, dot)
               : member;
}

std::vector<std::string> TableNames(zip_t* archive) {
    std::vector<std::string> names;
    const zip_int64_t entries = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < entries; ++i) {
        const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(i), 0);
        // libzip gives null for a name it can't supply; such an entry is passed over.
        if (name && IsTableName(name)) {
            names.emplace_back(name);
        }
    }
    return names;
}

// The member at index written to path, its size told to progress as it goes.
std::optional<TableError> CopyOut(zip_t* archive, zip_uint64_t index, const std::string& path,
                                  std::int64_t& copied, std::int64_t total,
                                  const Progress& progress) {
    zip_stat_t status;
    if (zip_stat_index(archive, index, 0, &status) != 0) {
        return TableError::ArchiveUnreadable;
    }
    // libzip fills a field of status only where its bit in valid is set, so the bit is tested
    // first. Checking encryption and method before opening lets the caller tell these causes from
    // a damaged archive.
    if ((status.valid & ZIP_STAT_ENCRYPTION_METHOD) && status.encryption_method != ZIP_EM_NONE) {
        return TableError::MemberEncrypted;
    }
    if ((status.valid & ZIP_STAT_COMP_METHOD) &&
        !zip_compression_method_supported(status.comp_method, 0)) {
        return TableError::MemberMethodUnsupported;
    }
    // O_EXCL makes an existing file of that name an error instead of overwriting it, and 0600
    // keeps the copy to its owner.
    const TableFile out(open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!out.IsOpen()) {
        return TableError::ScratchNotWritten;
    }
    zip_file_t* member = zip_fopen_index(archive, index, 0);
    if (!member) {
        return TableError::ArchiveUnreadable;
    }
    std::optional<TableError> error;
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const zip_int64_t got = zip_fread(member, buffer.data(), buffer.size());
        if (got < 0) {
            error = TableError::ArchiveUnreadable;
            break;
        }
        if (got == 0) {
            break;
        }
        if (!WriteAll(out.Descriptor(), buffer.data(), static_cast<std::size_t>(got))) {
            error = TableError::ScratchNotWritten;
            break;
        }
        // copied is the caller's count and runs on across members, so progress climbs once towards
        // total instead of starting again for each file.
        copied += got;
        if (progress && !progress(copied, total)) {
            error = TableError::OpenCancelled;
            break;
        }
    }
    // Every way out of the loop comes through here, so the member is closed after an error or a
    // cancel as well.
    zip_fclose(member);
    return error;
}

}  // namespace

std::optional<ArchivePath> SplitArchivePath(const std::string& path) {
    if (HasExtension(path, ".zip") && IsRegularFile(path)) {
        return ArchivePath{path, ""};
    }
    struct stat status;
    // Whatever exists under this exact path is an ordinary file or folder, even below a folder
    // whose name ends in .zip, so it is not looked for in an archive.
    if (stat(path.c_str(), &status) == 0) {
        return std::nullopt;
    }
    // Tries each leading part of the path, shortest first. For "/d/data.zip/tables/people.dbf" it
    // tests "/d", then "/d/data.zip", and gives "tables/people.dbf" as the member. Starting at 1
    // passes over the root's slash.
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        const std::string archive = path.substr(0, slash);
        if (HasExtension(archive, ".zip") && IsRegularFile(archive)) {
            return ArchivePath{archive, path.substr(slash + 1)};
        }
    }
    return std::nullopt;
}

Result<std::vector<std::string>> TablesInArchive(const std::string& archive) {
    const OpenArchive opened = OpenForReading(archive);
    if (!opened) {
        return TableError::ArchiveUnreadable;
    }
    return TableNames(opened.get());
}

Result<std::string> ExtractArchiveTable(const ArchivePath& path, const ScratchFolder& folder,
                                        const Progress& progress) {
    const OpenArchive archive = OpenForReading(path.archive);
    if (!archive) {
        return TableError::ArchiveUnreadable;
    }
    std::string member = path.member;
    if (member.empty()) {
        const std::vector<std::string> tables = TableNames(archive.get());
        // An archive named alone must leave no choice: no table and several tables are told apart
        // as errors.
        if (tables.size() != 1) {
            return tables.empty() ? TableError::NotInArchive : TableError::ArchiveHoldsSeveral;
        }
        member = tables.front();
    }
    // The exact spelling goes first, so that where two members differ just in letter case the one
    // asked for wins.
    zip_int64_t index = zip_name_locate(archive.get(), member.c_str(), 0);
    if (index < 0) {
        index = zip_name_locate(archive.get(), member.c_str(), ZIP_FL_NOCASE);
    }
    if (index < 0) {
        return TableError::NotInArchive;
    }
    // Takes the archive's own spelling, which may differ in case from the one asked for. The stem
    // and the returned path are built from it and so agree with the file written.
    member = zip_get_name(archive.get(), static_cast<zip_uint64_t>(index), 0);

    // The table first, then each file beside it of its name and a
    // companion's extension.
    std::vector<zip_uint64_t> copies{static_cast<zip_uint64_t>(index)};
    const std::string stem = StemOf(member);
    const zip_int64_t entries = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < entries; ++i) {
        const char* name = zip_get_name(archive.get(), static_cast<zip_uint64_t>(i), 0);
        if (!name || i == index || !SameLetters(StemOf(name), stem)) {
            continue;
        }
        for (const char* extension : kCompanionExtensions) {
            if (HasExtension(name, extension)) {
                copies.push_back(static_cast<zip_uint64_t>(i));
            }
        }
    }
    std::int64_t total = 0;
    for (const zip_uint64_t copy : copies) {
        zip_stat_t status;
        if (zip_stat_index(archive.get(), copy, 0, &status) == 0 && (status.valid & ZIP_STAT_SIZE)) {
            // Sizes are the uncompressed ones. A member whose size is not known adds nothing, so
            // total can fall short of what is copied.
            total += static_cast<std::int64_t>(status.size);
        }
    }
    if (!ScratchHasRoomFor(static_cast<std::uint64_t>(total))) {
        return TableError::NoRoomToDecompress;
    }
    std::int64_t copied = 0;
    for (const zip_uint64_t copy : copies) {
        // The member's folders are dropped, so table and companions land side by side and no
        // subfolder has to be made. Path() is joined as it is and has to end in a slash.
        const std::string into = folder.Path() + NameOf(zip_get_name(archive.get(), copy, 0));
        if (std::optional<TableError> error =
                CopyOut(archive.get(), copy, into, copied, total, progress)) {
            return *error;
        }
    }
    return folder.Path() + NameOf(member);
}

}  // namespace tabulon
