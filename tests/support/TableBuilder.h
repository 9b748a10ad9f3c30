#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tabulon::test {

// Builds table files byte by byte: a valid classic table from fields and rows,
// then deliberate damage as named patches on those bytes.
class TableBuilder {
public:
    TableBuilder();

    TableBuilder& version(std::uint8_t version);
    TableBuilder& date(std::uint8_t year, std::uint8_t month, std::uint8_t day);
    TableBuilder& languageDriver(std::uint8_t code);
    // name is written into the name bytes (11, or 32 in dBase 7), cut or
    // NUL-padded. A length over 255 keeps its high byte in the decimal-count
    // byte, as FoxPro and Clipper write long texts.
    TableBuilder& field(const std::string& name, char type, std::uint16_t length,
                        std::uint8_t decimals = 0);
    // The flag byte of the field added last (Visual FoxPro: 0x02 nullable,
    // 0x04 binary).
    TableBuilder& flags(std::uint8_t flags);
    // dBase 7's layout: a 68-byte header, then 48-byte descriptors.
    TableBuilder& level7();
    // The 263 bytes after the terminator where Visual FoxPro keeps the path
    // of the table's database container: container, then zeros.
    TableBuilder& backlink(const std::string& container = "");
    // One cell text per field, each padded with blanks or cut to its length.
    TableBuilder& row(const std::vector<std::string>& cells);
    TableBuilder& deletedRow(const std::vector<std::string>& cells);
    // A record given whole, deletion flag included, for records the fields do not describe.
    TableBuilder& rawRecord(const std::string& bytes);
    // Bytes between the terminator and the first record, counted in the header
    // length: Visual FoxPro's 263-byte database-container path, dBase III's NUL.
    TableBuilder& withHeaderPadding(const std::string& bytes);

    // The file: header, descriptors, terminator, records, end-of-file mark.
    std::string bytes() const;

    // Damage, applied in this order to the bytes of the valid table.
    TableBuilder& withRecordCount(std::int32_t count);
    TableBuilder& withHeaderLength(std::uint16_t length);
    TableBuilder& withRecordLength(std::uint16_t length);
    TableBuilder& truncatedAt(std::size_t size);
    TableBuilder& withoutEndMark();
    // The 0x0D after the last descriptor becomes a blank.
    TableBuilder& withoutTerminator();

private:
    struct Field {
        std::string name;
        char type;
        std::uint16_t length;
        std::uint8_t decimals;
        std::uint8_t flags;
    };

    std::size_t recordLength() const;
    std::string record(char flag, const std::vector<std::string>& cells) const;

    std::uint8_t m_version = 0x03;
    std::uint8_t m_year = 124, m_month = 5, m_day = 17;
    std::uint8_t m_languageDriver = 0x03;
    std::vector<Field> m_fields;
    std::vector<std::string> m_records;
    bool m_endMark = true;
    std::string m_headerPadding;
    bool m_level7 = false;
    bool m_backlink = false;
    std::string m_container;
    bool m_terminator = true;
    bool m_hasRecordCount = false, m_hasHeaderLength = false, m_hasRecordLength = false;
    std::int32_t m_recordCount = 0;
    std::uint16_t m_headerLength = 0, m_recordLength = 0;
    std::size_t m_truncatedAt = std::string::npos;
};

}  // namespace tabulon::test
