/*
 * Runs the values, profile and records commands on a small people table and compares what they
 * print with text written out in full. Both tests write the table anew, put its path into a list
 * of cases and run them in turn. The first expects status 0 and exact standard output, the second
 * status 2 and a given first line of standard error. The expected counts and shares rest on the
 * shared rows, so changing a row changes them too.
 */
#include <gtest/gtest.h>

#include "CliRun.h"
#include "LocaleVariables.h"
#include "PeopleTable.h"
#include "TableBuilder.h"
#include "TempFolder.h"

namespace tabulon {
namespace {

using namespace test;

// The people of the records tests, and two more with a value they share.
std::string People() {
    // Brings the table to six records and makes Zoë and 3.5 values that occur twice. The name's
    // last byte, EB, is ë in the expected UTF-8. The amount is stored as 3.50: records prints it
    // so, while values counts it under 3.5.
    return test::People().row({"Zo\xeb", "    3.50", "20240517", "F"}).bytes();
}

struct OutputCase {
    const char* name;
    std::vector<std::string> arguments;  // TABLE stands for the table's path
    // Compared byte for byte, so a CSV case includes the byte-order mark and the CR LF line ends.
    std::string out;
};

// The arguments with the table's path in place of TABLE.
std::vector<std::string> WithTable(std::vector<std::string> arguments, const std::string& table) {
    // The list is a copy, so the case keeps its placeholder. Only an argument equal to TABLE is
    // replaced, not one that merely contains it.
    for (std::string& argument : arguments) {
        if (argument == "TABLE") {
            argument = table;
        }
    }
    return arguments;
}

// Field names match in any letter case but print as the table spells them: active,Name gives
// ACTIVE,NAME, in the order asked. Two --where conditions must both hold, and null in a list
// stands for a blank.
TEST(ProfileCliTest, PrintsEachFormAsDocumented) {
    TempFolder folder;
    const std::string table = folder.write("people.dbf", People());
    // The expected text keeps the point in 33.3% and the comma in 8,904, which French number
    // formatting would write otherwise.
    const LocaleVariables french("fr_FR.UTF-8");
    // Shares count blanks: AMOUNT without the deleted record has five records, so 3.5, found
    // twice, gets 2 / 5 = 0.4. Statistics skip blanks: five amounts summing to 94.75 give the mean
    // 18.95, and their squared deviations, 8385.3 in all, are divided by 4, not 5, before the root
    // gives 45.79. A histogram bin's upper edge belongs to the next bin, so the maximum, 100,
    // falls in a last bin from 100 to 100.
    const OutputCase cases[] = {
        {"values as a table, ties in the sort's order",
         {"values", "TABLE", "NAME"},
         "count\tshare\tvalue\n2\t33.3%\tZo\u00eb\n1\t16.7%\tadam\n1\t16.7%\t\u00c9mile\n"
         "1\t16.7%\teve\n1\t16.7%\t\u00c8ve\n"},
        {"values as CSV, without the deleted record",
         {"values", "--format", "csv", "--no-deleted", "TABLE", "AMOUNT"},
         "\xEF\xBB\xBFvalue,count,share\r\n3.5,2,0.4\r\n-12.50,1,0.2\r\n0.25,1,0.2\r\n,1,0.2\r\n"},
        {"values as JSON lines, the most frequent only",
         {"values", "--format", "jsonl", "--top", "2", "TABLE", "ACTIVE"},
         "{\"value\":false,\"count\":3,\"share\":0.5}\n{\"value\":true,\"count\":2,"
         "\"share\":0.3333333333333333}\n"},
        {"a profile as JSON",
         {"profile", "--format", "json", "--column", "amount", "--top", "2", "TABLE"},
         "[\n{\"name\":\"AMOUNT\",\"type\":\"N\",\"records\":6,\"nulls\":1,\"unreadable\":0,"
         "\"distinct\":4,\"exact\":true,\"min\":-12.50,\"max\":100,\"sum\":94.75,\"mean\":18.95,"
         "\"stddev\":45.785641854188306,\"median\":3.5,\"q1\":0.25,\"q3\":3.5,"
         "\"top\":[{\"value\":3.5,\"count\":2},{\"value\":-12.50,\"count\":1}],"
         "\"histogram\":["
         "{\"from\":-12.5,\"to\":-10,\"count\":1},{\"from\":-10,\"to\":-5,\"count\":0},"
         "{\"from\":-5,\"to\":0,\"count\":0},{\"from\":0,\"to\":5,\"count\":3},"
         "{\"from\":5,\"to\":10,\"count\":0},{\"from\":10,\"to\":15,\"count\":0},"
         "{\"from\":15,\"to\":20,\"count\":0},{\"from\":20,\"to\":25,\"count\":0},"
         "{\"from\":25,\"to\":30,\"count\":0},{\"from\":30,\"to\":35,\"count\":0},"
         "{\"from\":35,\"to\":40,\"count\":0},{\"from\":40,\"to\":45,\"count\":0},"
         "{\"from\":45,\"to\":50,\"count\":0},{\"from\":50,\"to\":55,\"count\":0},"
         "{\"from\":55,\"to\":60,\"count\":0},{\"from\":60,\"to\":65,\"count\":0},"
         "{\"from\":65,\"to\":70,\"count\":0},{\"from\":70,\"to\":75,\"count\":0},"
         "{\"from\":75,\"to\":80,\"count\":0},{\"from\":80,\"to\":85,\"count\":0},"
         "{\"from\":85,\"to\":90,\"count\":0},{\"from\":90,\"to\":95,\"count\":0},"
         "{\"from\":95,\"to\":100,\"count\":0},{\"from\":100,\"to\":100,\"count\":1}]}\n]\n"},
        {"a profile of a date column to read",
         {"profile", "--column", "BORN", "--top", "1", "--no-deleted", "TABLE"},
         "BORN (D 8)\n  records      5\n  blanks       1\n  unreadable   0\n  distinct     2\n"
         "  earliest     1999-12-31\n  latest       2024-05-17\n  span         8,904 days\n"
         "  most frequent\n    3  60.0%  2024-05-17\n"},
        {"a text profile's lengths",
         {"profile", "--format", "json", "--column", "NAME", "--top", "0", "TABLE"},
         "[\n{\"name\":\"NAME\",\"type\":\"C\",\"records\":6,\"nulls\":0,\"unreadable\":0,"
         "\"distinct\":5,\"exact\":true,\"min\":\"adam\",\"max\":\"Zo\u00eb\",\"shortest\":3,"
         "\"longest\":5,\"top\":[]}\n]\n"},
        {"records in and not-in",
         {"records", "--format", "csv", "--where", "NAME", "in", "[\"Zo\u00eb\", \"eve\"]",
          "--where", "AMOUNT", "not-in", "[-12.5, null]", "TABLE"},
         "\xEF\xBB\xBF"
         "deleted,NAME,AMOUNT,BORN,ACTIVE\r\n,eve,0.25,2024-05-17,false\r\n"
         ",Zo\u00eb,3.50,2024-05-17,false\r\n"},
        {"records --columns",
         {"records", "--format", "csv", "--columns", "active,Name", "--sort", "NAME:desc",
          "--count", "2", "TABLE"},
         "\xEF\xBB\xBF"
         "deleted,ACTIVE,NAME\r\n,true,Zo\u00eb\r\n,false,Zo\u00eb\r\n"},
        {"blanks are a member",
         {"records", "--columns", "NAME", "--where", "BORN", "in", "[null]", "TABLE"},
         "{\"columns\":[{\"name\":\"NAME\",\"type\":\"C\",\"length\":10,\"decimals\":0}]}\n"
         "{\"recno\":3,\"deleted\":false,\"values\":[\"\u00c8ve\"]}\n"},
    };
    for (const OutputCase& c : cases) {
        const CliResult result = RunCli(WithTable(c.arguments, table));
        EXPECT_EQ(result.status, 0) << c.name << ": " << result.err;
        EXPECT_EQ(result.out, c.out) << c.name;
    }
}

// Status 2 also covers faults that show only once the table is read: the messages about TOWN list
// its fields. An unclosed array or a bare string is refused as no JSON array, while [1e] is
// refused for the number in it.
TEST(ProfileCliTest, WhatTheTableCannotTakeIsAUsageError) {
    TempFolder folder;
    const std::string table = folder.write("people.dbf", People());
    const struct Case {
        std::vector<std::string> arguments;
        std::string why;
    } cases[] = {
        {{"values", "TABLE", "TOWN"},
         "values TOWN: the table has no field TOWN (its fields: NAME, AMOUNT, "
         "BORN, ACTIVE)"},
        {{"profile", "--column", "TOWN", "TABLE"},
         "--column TOWN: the table has no field TOWN (its fields: NAME, AMOUNT, BORN, ACTIVE)"},
        {{"records", "--columns", "NAME,TOWN", "TABLE"},
         "--columns TOWN: the table has no field TOWN (its fields: NAME, AMOUNT, BORN, ACTIVE)"},
        {{"records", "--where", "NAME", "in", "[\"a\",", "TABLE"},
         "--where in takes a JSON array of strings, numbers, true, false and null, not [\"a\","},
        {{"records", "--where", "NAME", "not-in", "\"a\"", "TABLE"},
         "--where not-in takes a JSON array of strings, numbers, true, false and null, not \"a\""},
        {{"records", "--where", "AMOUNT", "in", "[1e]", "TABLE"},
         "\"1e\" is not a decimal number."},
        {{"profile", "--format", "csv", "TABLE"}, "--format takes table or json for profile"},
        {{"values", "--format", "json", "TABLE", "NAME"},
         "--format takes table, csv or jsonl for values"},
        {{"records", "--top", "3", "TABLE"}, "--top and --budget are profile's and values'"},
        {{"profile", "--budget", "0", "TABLE"}, "--budget takes a number of megabytes, 1 or more"},
        {{"values", "--column", "NAME", "TABLE", "NAME"},
         "--column chooses the column profile profiles"},
        {{"profile", "--columns", "NAME", "TABLE"}, "--columns chooses the columns records writes"},
    };
    for (const Case& c : cases) {
        const CliResult result = RunCli(WithTable(c.arguments, table));
        EXPECT_EQ(result.status, 2) << c.why;
        // Later lines of standard error are not compared. Without a line break find gives npos,
        // and substr then takes the whole text.
        EXPECT_EQ(result.err.substr(0, result.err.find('\n')), "tabulon-cli: " + c.why);
    }
}

}  // namespace
}  // namespace tabulon
