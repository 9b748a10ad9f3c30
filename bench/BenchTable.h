#pragma once

#include <sys/types.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

namespace tabulon::bench {

// The 32-byte header and the descriptors of the benchmarks' tables: 100-byte
// records of seven fields (numbers, names, a date, a logical).
inline void WriteBenchHeader(std::FILE* out, std::uint32_t records) {
    struct Field {
        const char* name;
        char type;
        int length;
    };
    const Field fields[] = {{"ID", 'N', 9},      {"NAME", 'C', 30}, {"CITY", 'C', 20},
                            {"AMOUNT", 'N', 12}, {"BORN", 'D', 8},  {"ACTIVE", 'L', 1},
                            {"CODE", 'C', 19}};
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
}

constexpr long kBenchHeaderLength = 32 + 32 * 7 + 1;

// Record i of the benchmarks' tables, 100 bytes.
inline void WriteBenchRecord(std::FILE* out, long long i) {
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
    std::snprintf(record, sizeof record, " %9lld%-30s%-20s%12.2f%04lld%02lld%02lld%c%-19s", i,
                  names[i % 4], cities[i % 3], (i * 37 % 100000) / 100.0, 1950 + i % 60, 1 + i % 12,
                  1 + i % 28, "TF"[i % 2], "Q1234567890ABCDEF");
    std::fwrite(record, 1, 100, out);
}

// A table of the given records, written once into the temporary folder and
// kept there; its records come round every period records (record i is
// record i % period of the benchmarks' tables), so that ID holds period
// distinct values.
inline std::string WriteBenchTable(int records, int period) {
    const std::string path = "/tmp/tabulon-bench-" + std::to_string(records) +
                             (period < records ? "-every-" + std::to_string(period) : "") + ".dbf";
    if (std::FILE* existing = std::fopen(path.c_str(), "rb")) {
        std::fclose(existing);
        return path;
    }
    const std::string temporary = path + ".part";
    std::FILE* out = std::fopen(temporary.c_str(), "wb");
    if (!out) {
        return path;
    }
    WriteBenchHeader(out, static_cast<std::uint32_t>(records));
    for (int i = 0; i < records; ++i) {
        WriteBenchRecord(out, i % period);
    }
    std::fputc(0x1A, out);
    std::fclose(out);
    std::rename(temporary.c_str(), path.c_str());
    return path;
}

inline std::string WriteBenchTable(int records) {
    return WriteBenchTable(records, records);
}

// As large a table as any, in little disk: the first and last thousand records
// are written, the records between are a hole in the file (blank to a reader).
inline std::string WriteSparseBenchTable(std::uint32_t records) {
    const std::string path = "/tmp/tabulon-bench-sparse-" + std::to_string(records) + ".dbf";
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) {
        return path;
    }
    WriteBenchHeader(out, records);
    const long long written = std::min<long long>(records, 1000);
    for (long long i = 0; i < written; ++i) {
        WriteBenchRecord(out, i);
    }
    const long long tail = std::max<long long>(written, records - 1000LL);
    fseeko(out, kBenchHeaderLength + tail * 100, SEEK_SET);
    for (long long i = tail; i < records; ++i) {
        WriteBenchRecord(out, i);
    }
    std::fputc(0x1A, out);
    std::fclose(out);
    return path;
}

}  // namespace tabulon::bench
