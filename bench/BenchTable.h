#pragma once

#include <cstdio>
#include <string>

namespace tabulon::bench {

// A table of 100-byte records of seven fields (numbers, names, a date, a
// logical), written once per run into the temporary folder.
inline std::string WriteBenchTable(int records) {
    const std::string path = "/tmp/tabulon-bench-" + std::to_string(records) + ".dbf";
    if (std::FILE* existing = std::fopen(path.c_str(), "rb")) {
        std::fclose(existing);
        return path;
    }
    struct Field {
        const char* name;
        char type;
        int length;
    };
    const Field fields[] = {{"ID", 'N', 9},      {"NAME", 'C', 30}, {"CITY", 'C', 20},
                            {"AMOUNT", 'N', 12}, {"BORN", 'D', 8},  {"ACTIVE", 'L', 1},
                            {"CODE", 'C', 19}};
    const std::string temporary = path + ".part";
    std::FILE* out = std::fopen(temporary.c_str(), "wb");
    if (!out) {
        return path;
    }
    unsigned char header[32] = {0x03, 124, 11, 5};
    for (int i = 0; i < 4; ++i) {
        header[4 + i] = static_cast<unsigned char>((records >> (8 * i)) & 0xFF);
    }
    const int headerLength = 32 + 32 * 7 + 1;
    header[8] = headerLength & 0xFF;
    header[9] = headerLength >> 8;
    header[10] = 100;
    header[29] = 0x03;
    std::fwrite(header, 1, sizeof header, out);
    for (const Field& field : fields) {
        unsigned char descriptor[32] = {};
        std::snprintf(reinterpret_cast<char*>(descriptor), 11, "%s", field.name);
        descriptor[11] = static_cast<unsigned char>(field.type);
        descriptor[16] = static_cast<unsigned char>(field.length);
        std::fwrite(descriptor, 1, sizeof descriptor, out);
    }
    std::fputc(0x0D, out);
    const char* names[] = {
        "Jos\xe9 Garc\xed"
        "a",
        "Zo\xeb M\xfc"
        "ller",
        "Ann Smith", "Li Young"};
    const char* cities[] = {
        "Z\xfc"
        "rich",
        "Oslo",
        "M\xe1"
        "laga",
        "Perth"};
    char record[128];
    for (int i = 0; i < records; ++i) {
        std::snprintf(record, sizeof record, " %9d%-30s%-20s%12.2f%04d%02d%02d%c%-19s", i,
                      names[i % 4], cities[i % 3], (i * 37 % 100000) / 100.0, 1950 + i % 60,
                      1 + i % 12, 1 + i % 28, "TF"[i % 2], "Q1234567890ABCDEF");
        std::fwrite(record, 1, 100, out);
    }
    std::fputc(0x1A, out);
    std::fclose(out);
    std::rename(temporary.c_str(), path.c_str());
    return path;
}

}  // namespace tabulon::bench
