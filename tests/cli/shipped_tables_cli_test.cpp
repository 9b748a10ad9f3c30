// The commands of the full reading on tables as they are shipped: DATASUS's
// compressed .dbc and tables inside .zip archives, against the same tables
// as plain files.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "CacheHome.h"
#include "CliRun.h"
#include "Corpus.h"
#include "ImplodeWriter.h"
#include "TableBuilder.h"
#include "TempFolder.h"
#include "ZipBuilder.h"

namespace tabulon {
namespace {

using namespace test;

// The stream is a temporary, so the file is closed, with its one byte written, when the statement
// ends. The folder must exist already, as a failed open is not reported.
void Touch(const std::string& path) {
    std::ofstream(path) << "x";
}

std::string Sample(const std::string& name) {
    return ReadFileBytes(std::string(TABULON_SAMPLES) + "/" + name);
}

// Every type a DATASUS table holds, and some blanks.
std::string Births() {
    // 2500 rows whose values cycle with different periods, so the data repeats enough to compress
    // without being uniform. Row 1 has the date 20191111: month 10 + 1 % 3, then day 1 followed by
    // 1 % 10. Months stay within 10 to 12 and days within 10 to 19, so each date is valid, and
    // each fiftieth row has a blank one.
    TableBuilder table;
    table.field("CODMUNRES", 'C', 6).field("DTNASC", 'D', 8).field("PESO", 'N', 4).field("IDADEMAE", 'N', 2, 0)
        .field("VALOR", 'N', 9, 2).field("GEMELAR", 'L', 1);
    for (int i = 0; i < 2500; ++i) {
        table.row({std::to_string(260000 + i % 180), i % 50 ? "2019" + std::to_string(10 + i % 3) + "1" + std::to_string(i % 10) : "",
                   std::to_string(2000 + i % 1900), std::to_string(15 + i % 30), std::to_string(i % 1000) + ".25",
                   i % 7 ? "F" : "T"});
    }
    return table.bytes();
}

// The same table as a plain file of the same name, so the outputs that name
// it (sql's table) agree.
struct TablePair {
    // Only shown in the trace of a failing comparison.
    std::string what;
    // For a table in an archive, the path runs on through the archive as if it were a folder.
    std::string shipped;
    std::string plain;
};

// The fixture lays out each table twice, once as shipped and once plain, in separate folders. The
// tests run the same command on both and compare, and they also look at the cache's scratch folder
// for what a run leaves behind.
class ShippedTablesCliTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string births = Births();
        m_pairs.push_back({"compressed, stored literals", m_shipped.write("births.dbc", CompressedTableBytes(births)),
                           m_plain.write("births.dbf", births)});
        // The same rows again with the other literal coding, under another name so that both pairs
        // can share the folders.
        m_pairs.push_back({"compressed, coded literals",
                           m_shipped.write("deaths.dbc", CompressedTableBytes(births, true, 5)),
                           m_plain.write("deaths.dbf", births)});
        // The memo of orders is stored as ORDERS.FPT beside orders.dbf, so reading it requires a
        // match that ignores case. On the plain side the names agree.
        WriteZip(m_shipped.path() + "/data.zip",
                 {{"tables/customers.dbf", Sample("customers.dbf")},
                  {"tables/customers.dbt", Sample("customers.dbt")},
                  {"tables/orders.dbf", Sample("orders.dbf")},
                  {"tables/ORDERS.FPT", Sample("orders.fpt")}});
        // The memo files need no pair of their own, but must lie beside the plain tables or their
        // memo fields could not be read.
        m_plain.write("customers.dbt", Sample("customers.dbt"));
        m_plain.write("orders.fpt", Sample("orders.fpt"));
        for (const std::string name : {"customers", "orders"}) {
            m_pairs.push_back({"in an archive with its memo file",
                               m_shipped.path() + "/data.zip/tables/" + name + ".dbf",
                               m_plain.write(name + ".dbf", Sample(name + ".dbf"))});
        }
        // Empty when the corpus is not there, which the test that uses it checks before running.
        m_stormPath = CorpusFile("danicat-read.dbc/inst/files/storm.dbc");
    }

    CacheHome m_cache;
    TempFolder m_shipped;
    TempFolder m_plain;
    // Order matters: tests take the first entry as a compressed table and the last as one with a
    // memo file.
    std::vector<TablePair> m_pairs;
    std::string m_stormPath;
};

TEST_F(ShippedTablesCliTest, EveryCommandReadsThemAsThePlainFiles) {
    // The sql query here only holds a place. The run lambda replaces it, as the table's name
    // depends on the path.
    const std::vector<std::vector<std::string>> commands = {
        {"records"},
        {"records", "--format", "csv"},
        {"check"},
        {"sql", "SELECT * FROM TABLE"},
    };
    for (const TablePair& pair : m_pairs) {
        for (const std::vector<std::string>& command : commands) {
            SCOPED_TRACE(pair.shipped + " (" + pair.what + "): " + command[0]);
            const auto run = [&](const std::string& path) {
                // Works on a copy, so the query written for one path does not carry over to the
                // next run.
                std::vector<std::string> arguments = command;
                if (arguments[0] == "sql") {
                    // The table's name in SQL is the file's name without folder and extension:
                    // ".../data.zip/tables/orders.dbf" gives "orders". Both files of a pair give
                    // the same name, so their queries are identical.
                    std::string stem = path.substr(path.rfind('/') + 1);
                    stem.resize(stem.rfind('.'));
                    arguments[1] = "SELECT * FROM " + stem;
                }
                arguments.push_back(path);
                return RunCli(arguments);
            };
            const CliResult shipped = run(pair.shipped);
            const CliResult plain = run(pair.plain);
            EXPECT_EQ(shipped.status, 0) << shipped.err;
            EXPECT_EQ(shipped.status, plain.status);
            EXPECT_EQ(shipped.out, plain.out);
            EXPECT_EQ(shipped.err, "");
        }
    }
    // Checked after all the runs: nothing unpacked may stay in the scratch folder, nor any new
    // file beside the shipped tables.
    EXPECT_TRUE(FolderEntries(m_cache.Scratch()).empty());
    EXPECT_EQ(FolderEntries(m_shipped.path()),
              (std::set<std::string>{"births.dbc", "deaths.dbc", "data.zip"}));
}

// repair makes a plain table of each, with its memo file, though nothing
// in them needs mending.
TEST_F(ShippedTablesCliTest, RepairCopiesEachAsAPlainTable) {
    TempFolder copies;
    for (const TablePair& pair : m_pairs) {
        SCOPED_TRACE(pair.shipped);
        // Takes the plain file's name, so births.dbc is copied to births.dbf.
        const std::string copy = copies.path() + "/" + pair.plain.substr(pair.plain.rfind('/') + 1);
        const CliResult repaired = RunCli({"repair", pair.shipped, copy});
        EXPECT_EQ(repaired.status, 0) << repaired.err;
        EXPECT_EQ(repaired.out, "nothing to mend: copied as a plain table\n");
        // The copy is read in a folder holding only copies, so its memos must come from the memo
        // file repair wrote there.
        EXPECT_EQ(RunCli({"records", copy}).out, RunCli({"records", pair.plain}).out);
        EXPECT_EQ(RunCli({"check", copy}).status, 0);
    }
    // The plain twin of the last table gets the shorter answer: a sound table is copied only when
    // its source is not already a plain one.
    EXPECT_EQ(RunCli({"repair", m_pairs.back().plain, copies.path() + "/again.dbf"}).out,
              "nothing to mend\n");
}

TEST_F(ShippedTablesCliTest, AnArchiveNamedToSqlIsAFolderOfItsTables) {
    // Names only the two tables both places hold, since the plain folder also has births and
    // deaths. One row carries both counts.
    const std::string query =
        "SELECT (SELECT COUNT(*) FROM customers), (SELECT COUNT(*) FROM orders)";
    const CliResult archive = RunCli({"sql", "--format", "csv", query, m_shipped.path() + "/data.zip"});
    const CliResult folder = RunCli({"sql", "--format", "csv", query, m_plain.path()});
    EXPECT_EQ(archive.status, 0) << archive.err;
    EXPECT_EQ(archive.out, folder.out);
}

TEST_F(ShippedTablesCliTest, StormReadsWhole) {
    if (m_stormPath.empty()) {
        GTEST_SKIP() << "the corpus of third-party tables is not beside the project";
    }
    const CliResult records = RunCli({"records", "--format", "csv", m_stormPath});
    EXPECT_EQ(records.status, 0) << records.err;
    // One header line and 100 records.
    EXPECT_EQ(std::count(records.out.begin(), records.out.end(), '\n'), 101);
    EXPECT_NE(records.out.find(",1982-06-13,MOBILE,AL,TORNADO,15.0000000000000,0.00000000000000\r\n"),
              std::string::npos);
    EXPECT_EQ(RunCli({"check", m_stormPath}).status, 0);
    const CliResult sql = RunCli({"sql", "--format", "csv",
                                  "SELECT EVTYPE, SUM(INJURIES) FROM storm GROUP BY EVTYPE", m_stormPath});
    EXPECT_EQ(sql.status, 0) << sql.err;
    // If there were no newline, npos + 1 would be 0 and the comparison would fail on an empty text
    // instead of throwing.
    EXPECT_EQ(sql.out.substr(0, sql.out.find('\n') + 1), "\xEF\xBB\xBF" "EVTYPE,SUM(INJURIES)\r\n");
}

TEST_F(ShippedTablesCliTest, WhatCannotBeReadIsSaidInOneLine) {
    const std::string archive = ReadFileBytes(m_shipped.path() + "/data.zip");
    // The path names the encrypted member itself, since the archive alone would be refused for
    // holding several tables.
    const std::string encrypted =
        m_shipped.write("encrypted.zip", WithMemberEncrypted(archive, "tables/orders.dbf")) +
        "/tables/orders.dbf";
    const std::string births = CompressedTableBytes(Births());
    // Half the file keeps the start of the compressed data but loses its end code.
    const std::string cut = m_shipped.write("cut.dbc", births.substr(0, births.size() / 2));
    struct Case {
        std::string path;
        std::string message;
    };
    const Case cases[] = {
        {encrypted, "tabulon-cli: " + encrypted + ": The file '" + encrypted +
                        "' is encrypted in its archive, which is not read.\n"},
        {cut, "tabulon-cli: " + cut +
                  ": The table's compressed records end before their end code: the file is cut "
                  "short.\n"},
        {m_shipped.path() + "/data.zip",
         "tabulon-cli: " + m_shipped.path() + "/data.zip: The archive '" + m_shipped.path() +
             "/data.zip' holds more than one table: name one as a file in it, as in '" +
             m_shipped.path() + "/data.zip/NAME.dbf'.\n"},
    };
    // records and check need a single table, so both refuse the whole archive, which sql accepts
    // as a folder.
    for (const Case& c : cases) {
        for (const char* command : {"records", "check"}) {
            const CliResult result = RunCli({command, c.path});
            EXPECT_EQ(result.status, 1) << command << " " << c.path;
            EXPECT_EQ(result.err, c.message) << command;
        }
    }
}

TEST_F(ShippedTablesCliTest, WhatARunThatEndedLeftInTheCacheFolderIsRemovedByTheNext) {
    // The id of a process that has ended, and this one's, which runs.
    const pid_t ended = fork();
    // The child leaves by _exit so that it runs none of the test program's exit handlers and
    // flushes none of its buffered output.
    if (ended == 0) {
        _exit(0);
    }
    // Without the wait the child would remain as a zombie, and its id would still count as that of
    // an existing process.
    waitpid(ended, nullptr, 0);
    const std::string scratch = m_cache.Scratch();
    // mkdir makes one level at a time, so the parent comes first.
    mkdir(m_cache.Path().c_str(), 0700);
    mkdir(scratch.c_str(), 0700);
    const std::string left = scratch + "/" + std::to_string(ended);
    // One leftover is a folder with a file in it and the other a plain file, so the clean-up must
    // handle both.
    mkdir((left + "-0").c_str(), 0700);
    Touch(left + "-0/people.dbf");
    Touch(left + "-1");
    // This process is still running, so an entry under its id must be kept.
    const std::string running = std::to_string(getpid()) + "-0";
    Touch(scratch + "/" + running);
    Touch(scratch + "/notes.txt");
    // The first pair is a compressed table. The next check allows only the two kept names, so this
    // run must also remove whatever it put in the folder itself.
    EXPECT_EQ(RunCli({"records", m_pairs.front().shipped}).status, 0);
    EXPECT_EQ(FolderEntries(scratch), (std::set<std::string>{running, "notes.txt"}));
}

}  // namespace
}  // namespace tabulon
