/*
 * Builds small dBASE files, writes them to a temporary folder and loads them through
 * LoadTableLayout, checking both the optional table that comes back and the texts collected by a
 * RecordingReporter. Failures that depend only on file content run from a parameter list pairing
 * bytes with the expected message, while separate tests cover paths and read errors that content
 * alone cannot cause. The remaining tests pin down the arithmetic from header length to field
 * count, where field names end, and the names of the type letters.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "RecordingReporter.h"
#include "TableBuilder.h"
#include "TempFolder.h"
#include "table/LoadTableLayout.h"

namespace tabulon {
namespace {

using test::RecordingReporter;
using test::TableBuilder;
using test::TempFolder;

// Returned by value, so a case can cut or alter its own table without affecting another. The
// header takes 32 bytes and each field descriptor 32 more; the cut positions further down are
// counted from that.
TableBuilder TwoFields() {
    return TableBuilder().field("NAME", 'C', 10).field("AGE", 'N', 3).row({"Ann", " 42"});
}

struct LoadFailure {
    const char* name;
    std::string bytes;
    std::string message;

    // GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it a
    // failure would dump the raw bytes of the struct instead of the case name.
    friend void PrintTo(const LoadFailure& failure, std::ostream* out) { *out << failure.name; }
};

class LoadFailureTest : public testing::TestWithParam<LoadFailure> {};

TEST_P(LoadFailureTest, ShowsItsOneMessageAndCloses) {
    TempFolder folder;
    const std::string path = folder.write("t.dbf", GetParam().bytes);
    RecordingReporter reporter;
    EXPECT_FALSE(LoadTableLayout(path, reporter).has_value());
    // Comparing the whole vector fails on an extra message as well as on a wrong or missing one.
    EXPECT_EQ(reporter.messages, std::vector<std::string>{GetParam().message});
}

// A cut at 31 leaves the header one byte short; a cut at 32 + 40 keeps the header, one whole
// descriptor and 8 bytes of the second. A header length of 32 * 40 + 1 = 1281 asks for (1281 - 32)
// / 32 = 39 descriptors, more than the file holds. The lengths 20, 0x8000 and 0xFFFF are all below
// 32 when taken as signed 16-bit numbers, so the field count wraps to a huge value and the
// allocation message is expected.
INSTANTIATE_TEST_SUITE_P(
    EachStep, LoadFailureTest,
    testing::Values(LoadFailure{"EmptyFile", "", "Unexpected end of database file.\n"},
                    LoadFailure{"HeaderCutShort", TwoFields().truncatedAt(31).bytes(),
                                "Unexpected end of database file.\n"},
                    LoadFailure{"Version8B", TwoFields().version(0x8B).bytes(),
                                "The version of dBASE may not be compatable."},
                    LoadFailure{"Version02", TwoFields().version(0x02).bytes(),
                                "The version of dBASE may not be compatable."},
                    LoadFailure{"Version30", TwoFields().version(0x30).bytes(),
                                "The version of dBASE may not be compatable."},
                    LoadFailure{"VersionF5", TwoFields().version(0xF5).bytes(),
                                "The version of dBASE may not be compatable."},
                    LoadFailure{"HeaderLengthBelow32", TwoFields().withHeaderLength(20).bytes(),
                                "Couldn't allocate memory for the column definations."},
                    LoadFailure{"HeaderLengthNegative",
                                TwoFields().withHeaderLength(0x8000).bytes(),
                                "Couldn't allocate memory for the column definations."},
                    LoadFailure{"HeaderLengthFFFF", TwoFields().withHeaderLength(0xFFFF).bytes(),
                                "Couldn't allocate memory for the column definations."},
                    LoadFailure{"DescriptorsCutShort", TwoFields().truncatedAt(32 + 40).bytes(),
                                "ERROR: Unexpected end of file (Column definations)."},
                    LoadFailure{"MoreDescriptorsThanFile",
                                TwoFields().withHeaderLength(32 * 40 + 1).bytes(),
                                "ERROR: Unexpected end of file (Column definations)."}),
    [](const testing::TestParamInfo<LoadFailure>& info) { return info.param.name; });

TEST(LoadTableLayoutTest, EmptyPathIsRefusedBeforeAnythingIsOpened) {
    RecordingReporter reporter;
    EXPECT_FALSE(LoadTableLayout("", reporter).has_value());
    EXPECT_EQ(reporter.messages,
              std::vector<std::string>{"You must select a dBase file name first,\n click on Open "
                                       "DB icon."});
}

TEST(LoadTableLayoutTest, MissingFileCannotBeOpened) {
    TempFolder folder;
    RecordingReporter reporter;
    EXPECT_FALSE(LoadTableLayout(folder.path() + "/none.dbf", reporter).has_value());
    EXPECT_EQ(reporter.messages, std::vector<std::string>{"ERROR: File couldn't be opened."});
}

// A read that fails short of the end of the file: reading a folder does that.
TEST(LoadTableLayoutTest, HeaderReadErrorIsNotEndOfFile) {
    TempFolder folder;
    RecordingReporter reporter;
    // On POSIX a folder can be opened for reading and only the read itself fails, so the message
    // must differ from the one for an empty file.
    EXPECT_FALSE(LoadTableLayout(folder.path(), reporter).has_value());
    EXPECT_EQ(reporter.messages,
              std::vector<std::string>{"ERROR: File read error (Database header)."});
}

TEST(LoadTableLayoutTest, DescriptorReadErrorEmbedsAnyLengthOfPath) {
    // A file opened only for writing fails its reads with an error, not at
    // the end of the file.
    TempFolder folder;
    // With the extension the name has 204 characters, within the usual limit of 255 for a file
    // name yet long enough to show a message that cuts the path.
    const std::string longName(200, 'x');
    const std::string path = folder.write(longName + ".dbf", TwoFields().bytes());
    // LoadTableLayout opens the path itself, so the test takes the steps one by one: the header
    // comes from a readable table, the descriptors from a second, write-only handle.
    Result<ClassicTable> table = ClassicTable::OpenFile(path);
    ASSERT_TRUE(table);
    // A false result means the header was read, the reverse of the Result from OpenFile, which is
    // true on success.
    ASSERT_FALSE(table->ReadHeader());
    const int writeOnly = open(path.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(writeOnly, 0);
    Result<std::vector<DbfFieldDescriptor>> fields =
        ReadFieldDescriptors(writeOnly, table->Header());
    // Closed before the assertion, because a failed ASSERT returns from the test at once and would
    // leak the handle.
    close(writeOnly);
    ASSERT_FALSE(fields);
    RecordingReporter reporter;
    ReportTableError(reporter, fields.Error(), path);
    EXPECT_EQ(reporter.messages, std::vector<std::string>{"ERROR: File '" + path +
                                                          "', read error (Column definations)."});
}

TEST(LoadTableLayoutTest, AcceptedVersionsReadTheDescriptors) {
    for (std::uint8_t version : {0x03, 0x04, 0x83, 0x84}) {
        SCOPED_TRACE(version);
        TempFolder folder;
        const std::string path = folder.write("t.dbf", TwoFields().version(version).bytes());
        RecordingReporter reporter;
        std::optional<ClassicTable> table = LoadTableLayout(path, reporter);
        // Must be an ASSERT: going on with an empty optional would make the dereferences below
        // undefined.
        ASSERT_TRUE(table.has_value());
        EXPECT_TRUE(reporter.messages.empty());
        ASSERT_EQ(table->Fields().size(), 2u);
        EXPECT_EQ(table->Fields()[0].Name(), "NAME");
        EXPECT_EQ(table->Fields()[1].type, 'N');
        EXPECT_EQ(table->Fields()[1].length, 3);
    }
}

TEST(LoadTableLayoutTest, FieldCountComesFromTheHeaderLengthAlone) {
    struct Case {
        std::uint16_t headerLength;
        std::uint32_t fields;
    };
    // The expected counts follow (length - 32) / 32 in unsigned 32-bit arithmetic. 97 gives 65 /
    // 32 = 2, and 127 still gives 2 because the remainder is dropped. 20 gives -12, which wraps to
    // 4294967284 and yields 134217727. 0xFFFF counts as -1, so -33 wraps and yields 134217726.
    for (const Case& c : {Case{32, 0}, Case{33, 0}, Case{97, 2}, Case{127, 2}, Case{20, 134217727},
                          Case{0, 134217727}, Case{31, 134217727}, Case{0x8000, 134216703},
                          Case{0xFFFF, 134217726}}) {
        SCOPED_TRACE(c.headerLength);
        DbfHeader header;
        // The cast turns 0x8000 into -32768 and 0xFFFF into -1, the values the header holds for
        // those two bytes.
        header.headerLength = static_cast<std::int16_t>(c.headerLength);
        EXPECT_EQ(header.FieldCountFromHeaderLength(), c.fields);
    }
}

// A table without fields gives a filled optional with an empty field list, so callers can tell it
// from a failed load.
TEST(LoadTableLayoutTest, NoFieldsIsNoFailure) {
    TempFolder folder;
    const std::string path = folder.write("t.dbf", TableBuilder().row({}).bytes());
    RecordingReporter reporter;
    std::optional<ClassicTable> table = LoadTableLayout(path, reporter);
    ASSERT_TRUE(table.has_value());
    EXPECT_TRUE(table->Fields().empty());
}

TEST(LoadTableLayoutTest, FieldNamesEndAtTheirFirstNulOrAfterElevenBytes) {
    TempFolder folder;
    // The first name has 14 letters and keeps 11. The second needs its explicit length of 5, since
    // building a string from the bare literal would stop at the NUL and never put CD into the
    // file.
    const std::string path = folder.write("t.dbf", TableBuilder()
                                                       .field("ABCDEFGHIJKLMN", 'C', 1)
                                                       .field(std::string("AB\0CD", 5), 'C', 1)
                                                       .bytes());
    RecordingReporter reporter;
    std::optional<ClassicTable> table = LoadTableLayout(path, reporter);
    ASSERT_TRUE(table.has_value());
    EXPECT_EQ(table->Fields()[0].Name(), "ABCDEFGHIJK");
    EXPECT_EQ(table->Fields()[1].Name(), "AB");
}

TEST(FieldTypeNameTest, LettersAreComparedCaseSensitively) {
    struct Case {
        char letter;
        const char* name;
    };
    for (const Case& c : {Case{'C', "Character"}, Case{'D', "Date"}, Case{'F', "Floating point"},
                          Case{'L', "Logical"}, Case{'M', "Memo file .DBT Index"},
                          Case{'N', "Numeric"}, Case{'P', "Picture format"}, Case{'c', "Unknown"},
                          Case{'I', "Unknown"}, Case{'\0', "Unknown"}}) {
        DbfFieldDescriptor field;
        field.type = c.letter;
        // TypeName gives a C string, so the characters are compared and not the pointers.
        EXPECT_STREQ(field.TypeName(), c.name) << c.letter;
    }
}

}  // namespace
}  // namespace tabulon
