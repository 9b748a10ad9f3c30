/*
 * Writes zip archives with libzip and then alters what finished ones claim about a member. The
 * With... functions work on the archive's bytes: PatchMember finds the member's headers and a
 * small patch changes a field in them. The compressed data stays as it was, so only the headers
 * tell of another method or of encryption.
 */
#include "ZipBuilder.h"

#include <zip.h>

#include <stdexcept>

namespace tabulon::test {

namespace {

// Searched with an explicit length of 4, which leaves out the literal's closing NUL.
constexpr char kLocalHeader[] = "PK\x03\x04";
constexpr char kCentralHeader[] = "PK\x01\x02";

// Where the flags, the method, the name's length and the name stand in each
// kind of header.
struct HeaderLayout {
    const char* signature;
    std::size_t flags, method, nameLength, name;
};
constexpr HeaderLayout kHeaders[] = {{kLocalHeader, 6, 8, 26, 30},
                                     {kCentralHeader, 8, 10, 28, 46}};

// Patches both kinds of header, as a reader may go by either. A signature can also turn up by
// chance within compressed data, so the name behind it has to match too. A name that is not found
// leaves the archive unchanged.
template <typename Patch>
std::string PatchMember(std::string archive, const std::string& name, Patch patch) {
    for (const HeaderLayout& layout : kHeaders) {
        for (std::size_t at = archive.find(layout.signature, 0, 4); at != std::string::npos;
             at = archive.find(layout.signature, at + 4, 4)) {
            const auto byte = [&](std::size_t offset) {
                return static_cast<unsigned>(static_cast<unsigned char>(archive[at + offset]));
            };
            const std::size_t length = byte(layout.nameLength) | (byte(layout.nameLength + 1) << 8);
            if (archive.compare(at + layout.name, length, name) == 0 && length == name.size()) {
                patch(archive, at, layout);
            }
        }
    }
    return archive;
}

}  // namespace

void WriteZip(const std::string& path, const std::vector<ZipMember>& members) {
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) {
        throw std::runtime_error("cannot create " + path);
    }
    for (const ZipMember& member : members) {
        // The 0 leaves the buffer with the caller. libzip reads it as late as zip_close, so
        // members must live until then.
        zip_source_t* source = zip_source_buffer(archive, member.bytes.data(), member.bytes.size(), 0);
        if (!source || zip_file_add(archive, member.name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
            // The archive takes over the source only when adding succeeds; until then it has to be
            // freed here.
            zip_source_free(source);
            zip_discard(archive);
            throw std::runtime_error("cannot add " + member.name);
        }
    }
    if (zip_close(archive) != 0) {
        // A failed zip_close leaves the archive open, so it still has to be discarded.
        zip_discard(archive);
        throw std::runtime_error("cannot write " + path);
    }
}

std::string WithMemberMethod(std::string archive, const std::string& name, std::uint16_t method) {
    return PatchMember(std::move(archive), name,
                       [method](std::string& bytes, std::size_t at, const HeaderLayout& layout) {
                           bytes[at + layout.method] = static_cast<char>(method & 0xFF);
                           bytes[at + layout.method + 1] = static_cast<char>(method >> 8);
                       });
}

std::string WithMemberEncrypted(std::string archive, const std::string& name) {
    return PatchMember(std::move(archive), name,
                       [](std::string& bytes, std::size_t at, const HeaderLayout& layout) {
                           // Bit 0 of the flags marks encryption; the or keeps the other bits.
                           bytes[at + layout.flags] = static_cast<char>(bytes[at + layout.flags] | 1);
                       });
}

}  // namespace tabulon::test
