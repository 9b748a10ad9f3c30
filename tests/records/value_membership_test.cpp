/*
 * Checks the In and NotIn conditions of RowFilter against two independent answers over one small
 * table: the union of single-value conditions, and the counts of ProfileColumns. Kept does the
 * work for the membership tests, turning a list of conditions into the ascending record numbers
 * that pass. The table is built once and shared, so its seven records, one of them deleted, are
 * the numbers the expectations rest on. A last test covers how a profile is stopped through its
 * progress callback.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "BuiltTable.h"
#include "TableBuilder.h"
#include "records/ColumnProfile.h"
#include "records/RecordList.h"
#include "records/RowFilter.h"
#include "table/RecordScan.h"

namespace tabulon::records {
namespace {

using namespace test;

const CodePageInfo& Windows1252() {
    return *FindCodePage("Windows-1252");
}

// Built on the first call and kept until the program ends, so the Column pointers put into
// conditions and requests stay valid. Records count from 0 with the deleted one included: Oslo is
// 0 and 4, Bergen 1 and 6, the blank row 2. Texts are stored in Windows-1252, where ü is the one
// byte FC.
const BuiltTable& Table() {
    static const BuiltTable table(TableBuilder()
                                      .field("CITY", 'C', 10)
                                      .field("AMOUNT", 'N', 8, 2)
                                      .field("DAY", 'D', 8)
                                      .field("FLAG", 'L', 1)
                                      .row({"Oslo", "12.50", "20240102", "T"})
                                      .row({"Bergen", "3.00", "20240103", "F"})
                                      .row({"", "", "", "?"})
                                      .row({"Z\xfc" "rich", "-0.25", "20240102", "T"})
                                      .deletedRow({"Oslo", "12.50", "20231231", "F"})
                                      .row({"Troms\xf8", "3", "        ", "T"})
                                      .row({"Bergen", "100.00", "20240103", "F"})
                                      .bytes());
    return table;
}

// Records come out in scan order, hence ascending, which the set_difference below needs. The scan
// also hands out the deleted record, so number 4 can be among those kept.
RecordList Kept(const std::vector<Condition>& conditions) {
    const std::optional<RowFilter> filter =
        RowFilter::Make(*Table(), conditions, true, Windows1252());
    EXPECT_TRUE(filter);
    RecordList kept;
    RecordScanner scan(*Table());
    while (const std::optional<Record> record = scan.Next()) {
        // A failed Make is reported above but does not end this function, so the filter is tested
        // before use; the list then stays empty.
        if (filter && filter->Matches(record->bytes)) {
            kept.push_back(static_cast<std::uint32_t>(record->index));
        }
    }
    return kept;
}

Member Text(const char* text) {
    return {Member::Kind::Text, text, false};
}
Member Number(const char* text) {
    return {Member::Kind::Number, text, false};
}

// One row of the suite: the members go into a single In condition, the values one by one into
// conditions of the given kind. With no values the union is empty, so In must keep nothing and
// NotIn everything.
struct MembershipCase {
    const char* name;
    const char* column;
    std::vector<Member> members;
    // Conditions, one for each member, whose matches together are the members'.
    MatchKind kind;
    std::vector<const char*> values;
};

class MembershipTest : public testing::TestWithParam<MembershipCase> {};

// in keeps what the union of one condition for each member keeps, and not-in
// every other record.
TEST_P(MembershipTest, InIsTheUnionOfOneConditionAMemberAndNotInTheRest) {
    const MembershipCase& c = GetParam();
    const Column* column = &Table().ColumnNamed(c.column);
    RecordList united;
    for (const char* value : c.values) {
        const RecordList one = Kept({{column, c.kind, value}});
        united.insert(united.end(), one.begin(), one.end());
    }
    // Each value's records were added in turn, so the union needs sorting, and a record kept for
    // two values must count once. For the AMOUNT numbers 12.5, 3 and -0.25 the lists 0 4, 1 5 and
    // 3 become 0 1 3 4 5.
    std::sort(united.begin(), united.end());
    united.erase(std::unique(united.begin(), united.end()), united.end());
    const RecordList in = Kept({{column, MatchKind::In, "", false, c.members}});
    EXPECT_EQ(in, united);
    RecordList rest;
    // No conditions keep every record. In the AMOUNT case the rest is 2 and 6, so NotIn is
    // expected to keep the record whose amount is blank as well.
    const RecordList all = Kept({});
    std::set_difference(all.begin(), all.end(), in.begin(), in.end(), std::back_inserter(rest));
    EXPECT_EQ(Kept({{column, MatchKind::NotIn, "", false, c.members}}), rest);
}

INSTANTIATE_TEST_SUITE_P(
    Members, MembershipTest,
    testing::Values(
        MembershipCase{"texts", "CITY", {Text("Oslo"), Text("Z\u00fcrich"), Text("Nowhere")},
                       MatchKind::Equals, {"Oslo", "Z\u00fcrich", "Nowhere"}},
        MembershipCase{"blank_texts", "CITY", {Member{}}, MatchKind::Equals, {""}},
        MembershipCase{"an_empty_text_is_a_blank", "CITY", {Text("")}, MatchKind::Equals, {""}},
        MembershipCase{"numbers_by_value", "AMOUNT", {Number("12.5"), Number("3"), Number("-.25")},
                       MatchKind::Equal, {"12.5", "3", "-0.25"}},
        MembershipCase{"dates", "DAY", {Text("2024-01-02")}, MatchKind::Equal, {"2024-01-02"}},
        MembershipCase{"a_text_of_a_number_is_no_number", "AMOUNT", {Text("3")}, MatchKind::Equal,
                       {}},
        MembershipCase{"logicals", "FLAG", {Member{Member::Kind::Logical, "", true}},
                       MatchKind::Equals, {"true"}}),
    [](const testing::TestParamInfo<MembershipCase>& info) { return info.param.name; });

// Unlike equals, in tells letter case apart, as the frequency table does.
TEST(MembershipTest, LetterCaseCounts) {
    const Column* city = &Table().ColumnNamed("CITY");
    EXPECT_EQ(Kept({{city, MatchKind::Equals, "oslo"}}), (RecordList{0, 4}));
    EXPECT_EQ(Kept({{city, MatchKind::In, "", false, {Text("oslo")}}}), RecordList{});
    EXPECT_EQ(Kept({{city, MatchKind::In, "", false, {Text("Oslo")}}}), (RecordList{0, 4}));
}

TEST(MembershipTest, AMemberThatIsNoNumberIsRefused) {
    std::string why;
    // A bad member makes Make return no filter and put its reason into the string passed last,
    // instead of giving a filter that matches nothing.
    EXPECT_FALSE(RowFilter::Make(*Table(),
                                 {{&Table().ColumnNamed("AMOUNT"), MatchKind::In, "", false,
                                   {Number("1.2.3")}}},
                                 true, Windows1252(), &why));
    EXPECT_EQ(why, "\"1.2.3\" is not a decimal number.");
}

// The frequency table groups as in matches: what it counts for a value is
// what in keeps of it.
TEST(MembershipTest, TheFrequencyTableCountsWhatInKeeps) {
    const TextCollation collation("en_US");
    for (const Column& column : Table()->Columns()) {
        ProfileRequest request;
        request.columns = {&column};
        // Must be at least the number of distinct values in a column, at most 7 here: a value cut
        // from the list would be missing from the sum checked at the end.
        request.top = 100;
        const Profiles profiles = ProfileColumns(*Table(), request, collation, Windows1252(),
                                                 [](std::int64_t, std::int64_t) { return true; });
        ASSERT_EQ(profiles.end, JobEnd::Done);
        std::int64_t counted = 0;
        for (const CountedValue& value : profiles.columns[0].top) {
            counted += value.count;
            Member member;
            std::string text;
            switch (value.value.kind) {
                case CellValue::Kind::Text:
                    member = Text("");
                    // The profile gives a text in the table's own code page while a member holds
                    // UTF-8, so Zürich has to be decoded before In can find it.
                    member.text = TextDecoder(Windows1252()).ToUtf8(value.value.text);
                    break;
                case CellValue::Kind::Number: member = Number(value.value.text.c_str()); break;
                case CellValue::Kind::Logical:
                    member = {Member::Kind::Logical, "", value.value.logical};
                    break;
                case CellValue::Kind::Date:
                    member = Text("");
                    // A date member is a text of the form year-month-day, with month and day
                    // padded to two digits: 2024, 1 and 2 become 2024-01-02.
                    member.text = std::to_string(value.value.year) + "-" +
                                  (value.value.month < 10 ? "0" : "") +
                                  std::to_string(value.value.month) + "-" +
                                  (value.value.day < 10 ? "0" : "") +
                                  std::to_string(value.value.day);
                    break;
                default: ADD_FAILURE() << "a value of another kind"; continue;
            }
            EXPECT_EQ(static_cast<std::int64_t>(
                          Kept({{&column, MatchKind::In, "", false, {member}}}).size()),
                      value.count)
                << column.name << " " << member.text;
        }
        // Each record must be counted once, as a value, a null or an unreadable one. For CITY,
        // Oslo 2, Bergen 2, Zürich 1 and Tromsø 1 make 6, and the blank one completes the 7.
        EXPECT_EQ(counted + profiles.columns[0].nulls + profiles.columns[0].unreadable,
                  profiles.columns[0].records)
            << column.name;
    }
}

// A window runs a profile on a thread of its own and stops it through its
// progress, which it is told of as the records are read.
TEST(ColumnProfileTest, StopsWhenTheProgressSays) {
    const TextCollation collation("en_US");
    ProfileRequest request;
    request.columns = {&Table().ColumnNamed("CITY")};
    std::int64_t told = 0;
    const Profiles stopped = ProfileColumns(*Table(), request, collation, Windows1252(),
                                            [&](std::int64_t done, std::int64_t total) {
                                                EXPECT_EQ(total, 7);
                                                told = done;
                                                // Goes on while nothing is read and asks for a stop
                                                // at the first count above 0. That count is 7, the
                                                // whole table, yet the outcome is still Stopped and
                                                // holds no columns.
                                                return done == 0;
                                            });
    EXPECT_EQ(stopped.end, JobEnd::Stopped);
    EXPECT_TRUE(stopped.columns.empty());
    EXPECT_EQ(told, 7);
}

}  // namespace
}  // namespace tabulon::records
