#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tabulon::test {

struct ZipMember {
    std::string name;  // its path in the archive, parts separated by '/'
    std::string bytes;
};

// Writes a .zip archive of the members, each deflated, at path.
void WriteZip(const std::string& path, const std::vector<ZipMember>& members);

// The archive's bytes with the member named name marked, in its local header
// and in the central directory, as compressed with method, or as encrypted.
std::string WithMemberMethod(std::string archive, const std::string& name, std::uint16_t method);
std::string WithMemberEncrypted(std::string archive, const std::string& name);

}  // namespace tabulon::test
