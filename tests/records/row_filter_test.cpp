/*
 * Makes row filters from conditions on the columns of small built tables and compares the record
 * numbers they keep with lists written by hand. Cases name their columns; Conditions turns the
 * names into pointers into the table, RowFilter::Make gives a filter or the reason for refusing,
 * and Kept runs it over the raw bytes of each record scanned. One table shared by the
 * parameterized cases covers texts, dates and memos, and another the binary types. The last tests
 * cover what is refused.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "BuiltTable.h"
#include "TableBuilder.h"
#include "records/RecordSort.h"
#include "records/RowFilter.h"
#include "table/RecordScan.h"

namespace tabulon::records {
namespace {

using namespace test;

const CodePageInfo& Utf8() {
    return *FindCodePage("UTF-8");
}

// The records of a table that the filter keeps.
RecordList Kept(const Table& table, const RowFilter& filter) {
    // Indexes are gathered in scan order and compared element by element, so expected lists must
    // run in file order. They count from 0, and a deleted record takes a number too.
    RecordList kept;
    RecordScanner scan(table);
    while (const std::optional<Record> record = scan.Next()) {
        if (filter.Matches(record->bytes)) {
            kept.push_back(static_cast<std::uint32_t>(record->index));
        }
    }
    return kept;
}

// A condition on a column named by its name ("" for every shown column).
struct Asked {
    const char* column;
    MatchKind kind;
    const char* value;
    bool ignoreAccents = false;
};

struct FilterCase {
    const char* name;
    std::vector<Asked> conditions;
    RecordList kept;
    // False narrows the result further: AMOUNT above 0 holds for records 1 and 3, and leaving out
    // the deleted record 3 gives just 1.
    bool showDeleted = true;
};

// Each condition points to a column of the table passed in, so that table must outlive the
// conditions and be the one the filter is made for.
std::vector<Condition> Conditions(const BuiltTable& table, const std::vector<Asked>& asked) {
    std::vector<Condition> conditions;
    for (const Asked& a : asked) {
        conditions.push_back(
            {*a.column ? &table.ColumnNamed(a.column) : nullptr, a.kind, a.value, a.ignoreAccents});
    }
    return conditions;
}

// Texts in UTF-8: Cyrillic, Greek and accented Latin letters in both cases.
class DBaseFilterTest : public testing::TestWithParam<FilterCase> {
protected:
    // Built once and shared by the cases, which only read it. The order of the statics matters:
    // MemoPointers takes the texts and gives the references the rows hold, and memo.bytes() is
    // read after that, so rows and memo file agree.
    static const BuiltTable& Table() {
        static MemoFileBuilder memo(MemoFileBuilder::Form::DBase3);
        static const std::vector<std::string> blocks =
            MemoPointers(memo, {"Likes \xce\xa9\xce\x9c\xce\x88\xce\x93\xce\x91",
                                "caf\xc3\xa9 au lait\r\nsecond line"});
        // Record 1 has no memo, record 2 leaves number and date blank, and record 3 is deleted.
        // Record 4 holds what does not read as its type: asterisks for a number, 30 February for a
        // date, x for a logical, and a memo reference that MemoPointers did not give.
        static const BuiltTable table(
            TableBuilder()
                .field("NAME", 'C', 30)
                .field("AMOUNT", 'N', 8, 2)
                .field("BORN", 'D', 8)
                .field("ACTIVE", 'L', 1)
                .field("NOTES", 'M', 10)
                .row({"\xd0\x9f\xd1\x91\xd1\x82\xd1\x80 "
                      "\xd0\x98\xd0\xb2\xd0\xb0\xd0\xbd\xd0\xbe\xd0\xb2",
                      "  -12.50", "20240517", "T", blocks[0]})  // Пётр Иванов
                .row({"\xd0\x9e\xd0\x9b\xd0\xac\xd0\x93\xd0\x90", "     3.5", "19991231", "F",
                      ""})  // ОЛЬГА
                .row({"\xc3\x89lodie Stra\xc3\x9f"
                      "e",
                      "", "", "?", blocks[1]})  // Élodie Straße
                .deletedRow({"\xcf\x89\xce\xbc\xce\xad\xce\xb3\xce\xb1", "     100", "20240518",
                             "T", ""})  // ωμέγα
                .row({"elodie", "     ***", "20240230", "x", "        77"})
                .bytes(),
            memo.bytes());
        return table;
    }
};

TEST_P(DBaseFilterTest, KeepsTheRecordsWhereEveryConditionHolds) {
    const FilterCase& c = GetParam();
    std::string why;
    const std::optional<RowFilter> filter =
        RowFilter::Make(*Table(), Conditions(Table(), c.conditions), c.showDeleted, Utf8(), &why);
    ASSERT_TRUE(filter) << why;
    EXPECT_EQ(Kept(*Table(), *filter), c.kept);
}

using K = MatchKind;

// STRASSE finds Straße because folding turns ß into ss. The spaces around 3.49 do not matter, and
// 3.5 and 100 exceed it. A blank or unreadable AMOUNT is neither less nor greater, so records 2
// and 4 are in no ordering case for it, yet the blank equals empty text. AMOUNT above 0 holds for
// 1 and 3 and BORN before 2024-05-18 for 0 and 1, so both together leave record 1.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, DBaseFilterTest,
    testing::Values(
        FilterCase{"CyrillicContainsInAnyCase",
                   {{"NAME", K::Contains, "\xd0\xbf\xd0\x81\xd1\x82\xd1\x80"}},
                   {0}},
        FilterCase{"CyrillicSmallFindsCapitals",
                   {{"NAME", K::Contains, "\xd0\xbe\xd0\xbb\xd1\x8c\xd0\xb3\xd0\xb0"}},
                   {1}},
        FilterCase{"CyrillicIgnoringAccents",
                   {{"NAME", K::Contains, "\xd0\xbf\xd0\xb5\xd1\x82\xd1\x80", true}},
                   {0}},
        FilterCase{"CyrillicAccentsCountUnlessIgnored",
                   {{"NAME", K::Contains, "\xd0\xbf\xd0\xb5\xd1\x82\xd1\x80"}},
                   {}},
        FilterCase{"GreekEqualsInAnyCase",
                   {{"NAME", K::Equals, "\xce\xa9\xce\x9c\xce\x88\xce\x93\xce\x91"}},
                   {3}},
        FilterCase{"GreekIgnoringAccents",
                   {{"NAME", K::Equals, "\xce\xa9\xce\x9c\xce\x95\xce\x93\xce\x91", true}},
                   {3}},
        FilterCase{"EqualsIsTheWholeText", {{"NAME", K::Equals, "elodi"}}, {}},
        FilterCase{"StartsWith", {{"NAME", K::StartsWith, "\xc3\x89LODIE"}}, {2}},
        FilterCase{"StartsWithIgnoringAccents", {{"NAME", K::StartsWith, "elodie", true}}, {2, 4}},
        FilterCase{"StartsWithAccentsCount", {{"NAME", K::StartsWith, "elodie"}}, {4}},
        FilterCase{"SharpSFoldsToSs", {{"NAME", K::Contains, "STRASSE"}}, {2}},
        FilterCase{"NumbersAsHeld", {{"AMOUNT", K::Contains, "-12.5"}}, {0}},
        FilterCase{"NumberEqualByValue", {{"AMOUNT", K::Equal, "-12.5"}}, {0}},
        FilterCase{"NumberLess", {{"AMOUNT", K::Less, "0"}}, {0}},
        FilterCase{"NumberGreater", {{"AMOUNT", K::Greater, " 3.49 "}}, {1, 3}},
        FilterCase{"NumberGreaterWithExponent", {{"AMOUNT", K::Greater, "1e1"}}, {3}},
        FilterCase{"DatesAsYyyyMmDd", {{"BORN", K::StartsWith, "2024-05"}}, {0, 3}},
        FilterCase{"DateEqual", {{"BORN", K::Equal, "2024-05-17"}}, {0}},
        FilterCase{"DateGreater", {{"BORN", K::Greater, "2024-05-17"}}, {3}},
        FilterCase{"DateLess", {{"BORN", K::Less, "2000-01-01"}}, {1}},
        FilterCase{"LogicalsAsTrueAndFalse", {{"ACTIVE", K::Equals, "TRUE"}}, {0, 3}},
        FilterCase{"MemoTextWhole", {{"NOTES", K::Contains, "SECOND LINE"}}, {2}},
        FilterCase{"MemoIgnoringAccents", {{"NOTES", K::StartsWith, "CAFE", true}}, {2}},
        FilterCase{"AnyShownColumn",
                   {{"", K::Contains, "\xcf\x89\xce\xbc\xce\xad\xce\xb3\xce\xb1"}},
                   {0, 3}},
        FilterCase{"AnyShownColumnDates", {{"", K::Contains, "2024-05"}}, {0, 3}},
        FilterCase{"AnyShownColumnEquals", {{"", K::Equals, "3.5"}}, {1}},
        FilterCase{"UnreadableAsTheirText", {{"BORN", K::Equals, "20240230"}}, {4}},
        FilterCase{"NullsAsEmptyText", {{"AMOUNT", K::Equals, ""}}, {2}},
        FilterCase{"EveryConditionHolds",
                   {{"AMOUNT", K::Greater, "0"}, {"BORN", K::Less, "2024-05-18"}},
                   {1}},
        FilterCase{"NoConditionKeepsAll", {}, {0, 1, 2, 3, 4}},
        FilterCase{"DeletedLeftOut", {{"AMOUNT", K::Greater, "0"}}, {1}, false},
        FilterCase{"DeletedLeftOutWithoutConditions", {}, {0, 1, 2, 4}, false}),
    [](const testing::TestParamInfo<FilterCase>& info) { return std::string(info.param.name); });

// dBase 7's timestamp: a big-endian double of milliseconds from 0001-01-01,
// which counts as day 1.
std::string Timestamp(double milliseconds) {
    const std::string little = DoubleBytes(milliseconds);
    return std::string(little.rbegin(), little.rend());
}

// 2024-05-17 is day 739023 in that count. The product, about 6.4e13, is far below 2^53, so a
// double holds it exactly and hours can be added or taken off without rounding.
constexpr double kMillisecondsOf20240517 = 739023.0 * 86400000;

// The binary number and date types of Visual FoxPro, and dBase 7's types as
// other tables hold them.
TEST(RowFilterTest, OrderingKindsOnEveryNumberAndDateType) {
    // Y holds ten-thousandths, so 125000 is 12.5 and 1 is 0.0001. T holds a Julian day and
    // milliseconds: 2460448 with 86399999 is the last millisecond of 2024-05-17. The cast of -7
    // gives its two's complement bytes. Record 2 brings a NaN, a blank SIZE and a zero SEEN,
    // record 3 a zero STAMP.
    const BuiltTable table(
        TableBuilder()
            .version(0x30)
            .field("COUNT", 'I', 4)
            .field("PRICE", 'Y', 8)
            .field("RATIO", 'B', 8)
            .field("STAMP", 'T', 8)
            .field("SIZE", 'F', 8)
            .field("WEIGHT", 'O', 8)
            .field("SEEN", '@', 8)
            .row({LittleEndian(static_cast<std::uint32_t>(-7), 4), LittleEndian(125000, 8),
                  DoubleBytes(0.5), VfpDateTime(2460448, 86399999), "1.5", DoubleBytes(2.5),
                  Timestamp(kMillisecondsOf20240517 + 3600000)})
            .row({LittleEndian(40, 4), LittleEndian(99990000, 8), DoubleBytes(-2.25),
                  VfpDateTime(2460448, 0), "-2", DoubleBytes(-1),
                  Timestamp(kMillisecondsOf20240517 - 3600000)})
            .row({LittleEndian(0, 4), LittleEndian(0, 8), DoubleBytes(std::nan("")),
                  VfpDateTime(2460449, 1), "", DoubleBytes(0), std::string(8, '\0')})
            .row({LittleEndian(3, 4), LittleEndian(1, 8), DoubleBytes(1e300), VfpDateTime(0, 0),
                  "1e2", DoubleBytes(1e-3), Timestamp(kMillisecondsOf20240517 + 86400000)})
            .bytes());
    ASSERT_TRUE(table);
    // Dates compare by day alone: both times on 2024-05-17 equal it and neither is greater. An
    // hour either side of midnight puts SEEN on the 17th at 01:00 and on the 16th at 23:00. The
    // zero STAMP and SEEN count as no date, not as an early one, so Less leaves them out. PRICE
    // above 0.00005 keeps 0.0001, which rounding the asked value up to four decimals would lose.
    const struct Case {
        Asked asked;
        RecordList kept;
    } cases[] = {
        {{"COUNT", K::Less, "0"}, {0}},
        {{"COUNT", K::Equal, "40.0"}, {1}},
        {{"COUNT", K::Greater, "-7"}, {1, 2, 3}},
        {{"PRICE", K::Equal, "12.5"}, {0}},
        {{"PRICE", K::Greater, "0.00005"}, {0, 1, 3}},
        {{"PRICE", K::Contains, "9999.0000"}, {1}},
        {{"RATIO", K::Less, "0"}, {1}},
        {{"RATIO", K::Greater, "0.4"}, {0, 3}},
        {{"STAMP", K::Equal, "2024-05-17"}, {0, 1}},
        {{"STAMP", K::Greater, "2024-05-17"}, {2}},
        {{"STAMP", K::Less, "2024-05-18"}, {0, 1}},
        {{"STAMP", K::StartsWith, "2024-05-17T23:59:59.999"}, {0}},
        {{"SIZE", K::Greater, "1"}, {0, 3}},
        {{"SIZE", K::Equal, "100"}, {3}},
        {{"SIZE", K::Less, "0"}, {1}},
        {{"WEIGHT", K::Less, "0"}, {1}},
        {{"WEIGHT", K::Equal, "0.001"}, {3}},
        {{"WEIGHT", K::Greater, "2"}, {0}},
        {{"SEEN", K::Equal, "2024-05-17"}, {0}},
        {{"SEEN", K::Less, "2024-05-17"}, {1}},
        {{"SEEN", K::Greater, "2024-05-17"}, {3}},
        {{"SEEN", K::Contains, "T01:00"}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.asked.column) + " " + c.asked.value);
        const std::optional<RowFilter> filter =
            RowFilter::Make(*table, Conditions(table, {c.asked}), true, Utf8());
        ASSERT_TRUE(filter);
        EXPECT_EQ(Kept(*table, *filter), c.kept);
    }
}

// Letters are compared once decoded, not as bytes: capital and small И are 0x88 and 0xA8 here,
// while the value asked for is UTF-8. Latin Ivanov shares no letter with it.
TEST(RowFilterTest, CyrillicInASingleByteCodePage) {
    // ИВАНОВ and иванова in code page 866.
    const BuiltTable table(TableBuilder()
                               .languageDriver(0x65)
                               .field("NAME", 'C', 10)
                               .row({"\x88\x82\x80\x8d\x8e\x82"})
                               .row({"\xa8\xa2\xa0\xad\xae\xa2\xa0"})
                               .row({"Ivanov"})
                               .bytes());
    // The code page comes from the table's language driver, 0x65. Read as UTF-8, these bytes would
    // not become Cyrillic. The null column stands for every shown column, here just NAME.
    const std::optional<RowFilter> filter =
        RowFilter::Make(*table, {{nullptr, K::StartsWith, "\xd0\x98\xd0\xb2\xd0\xb0\xd0\xbd"}},
                        true, *table->DetectCodePage().info);
    ASSERT_TRUE(filter);
    EXPECT_EQ(Kept(*table, *filter), (RecordList{0, 1}));
}

TEST(RowFilterTest, ValuesAndKindsThatCannotBeAskedAreRefused) {
    // At length 10 the B column refers to a memo block, so it cannot be ordered, unlike the 8-byte
    // double RATIO. One blank row is enough, as no filter comes to be run.
    const BuiltTable table(TableBuilder()
                               .version(0x8B)
                               .field("NAME", 'C', 10)
                               .field("AMOUNT", 'N', 8, 2)
                               .field("BORN", 'D', 8)
                               .field("BLOB", 'B', 10)
                               .row({})
                               .bytes());
    // Numbers need a decimal point, so 1,5 is refused. Dates need their dashes, even though a D
    // field stores 20240517 without them, and must exist: 2023 is no leap year.
    const struct Case {
        Asked asked;
        const char* why;
    } cases[] = {
        {{"NAME", K::Less, "b"}, "NAME holds neither numbers nor dates, which =, < and > compare."},
        {{"BLOB", K::Equal, "1"},
         "BLOB holds neither numbers nor dates, which =, < and > compare."},
        {{"", K::Greater, "1"}, "=, < and > compare the values of one number or date column."},
        {{"AMOUNT", K::Less, "abc"}, "AMOUNT holds numbers: give a decimal number, not \"abc\"."},
        {{"AMOUNT", K::Equal, ""}, "AMOUNT holds numbers: give a decimal number, not \"\"."},
        {{"AMOUNT", K::Equal, "1,5"}, "AMOUNT holds numbers: give a decimal number, not \"1,5\"."},
        {{"BORN", K::Equal, "17.05.2024"},
         "BORN holds dates: give one as YYYY-MM-DD, not \"17.05.2024\"."},
        {{"BORN", K::Less, "2023-02-29"},
         "BORN holds dates: give one as YYYY-MM-DD, not \"2023-02-29\"."},
        {{"BORN", K::Less, "20240517"},
         "BORN holds dates: give one as YYYY-MM-DD, not \"20240517\"."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.asked.column) + " " + c.asked.value);
        // Fresh for each case, so a message left by the one before cannot pass for this one's.
        std::string why;
        EXPECT_FALSE(RowFilter::Make(*table, Conditions(table, {c.asked}), true, Utf8(), &why));
        EXPECT_EQ(why, c.why);
    }
}

TEST(RowFilterTest, OrderingKindsSuitNumberAndDateColumnsOnly) {
    for (const char type : {'N', 'F', 'I', '+', 'Y', 'O', 'D', 'T', '@', 'B', 'C', 'V', 'M', 'L',
                            'G', 'P', 'Q', 'W', 'X'}) {
        SCOPED_TRACE(std::string(1, type));
        Column column;
        column.type = type;
        // B is told apart by its length: the loop takes the 8-byte double, and the check after it
        // the memo block.
        column.length = type == 'B' ? 8 : 10;
        // The types whose values have an order. A new number or date type belongs both here and in
        // the loop's list.
        const bool ordered = std::string("NFI+YODT@B").find(type) != std::string::npos;
        for (const MatchKind kind : {K::Contains, K::Equals, K::StartsWith}) {
            EXPECT_TRUE(KindSuitsColumn(kind, column));
        }
        for (const MatchKind kind : {K::Equal, K::Less, K::Greater}) {
            EXPECT_EQ(KindSuitsColumn(kind, column), ordered);
        }
    }
    Column memoBlock;
    memoBlock.type = 'B';
    memoBlock.length = 10;
    EXPECT_FALSE(KindSuitsColumn(K::Less, memoBlock));
}

}  // namespace
}  // namespace tabulon::records
