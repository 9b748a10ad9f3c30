// A memo read only as far as its reader needs: its first bytes, or none, and
// whether it can be read at all, which does not depend on how much is read.

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "MemoFileBuilder.h"
#include "TempFolder.h"
#include "table/FileNames.h"
#include "table/MemoFile.h"

namespace tabulon {
namespace {

using namespace test;
using Form = MemoFileBuilder::Form;
using Kind = MemoFile::Memo::Kind;

TEST(MemoReadTest, AMemoIsReadOnlyAsFarAsAsked) {
    const std::string text = "a memo" + std::string(100000, '.') + "ends";
    const struct Case {
        const char* name;
        Form form;
        TableFormat format;
        const char* extension;
    } cases[] = {
        {"dBase III", Form::DBase3, TableFormat::DBase3, ".dbt"},
        {"dBase IV", Form::DBase4, TableFormat::DBase4, ".dbt"},
        {"FoxPro", Form::FoxPro, TableFormat::FoxPro, ".fpt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoFileBuilder builder(c.form);
        const std::uint32_t block = builder.memo(text);
        const std::uint32_t last = builder.memo("last");
        TempFolder folder;
        folder.write(std::string("t") + c.extension, builder.bytes());
        const std::optional<MemoFile> memo =
            MemoFile::OpenBeside(folder.path() + "/t.dbf", c.format);
        ASSERT_TRUE(memo);
        const struct Read {
            std::size_t most;
            std::string bytes;
            bool cut;
        } reads[] = {
            {SIZE_MAX, text, false},
            {text.size(), text, false},
            {6, "a memo", true},
            {0, "", true},
        };
        for (const Read& read : reads) {
            SCOPED_TRACE(read.most);
            const MemoFile::Memo got = memo->Read(block, read.most);
            EXPECT_EQ(got.kind, Kind::Text);
            EXPECT_EQ(got.bytes, read.bytes);
            EXPECT_EQ(got.cut, read.cut);
        }
        EXPECT_EQ(memo->Read(last, 4).bytes, "last");
        EXPECT_FALSE(memo->Read(last, 4).cut);
        EXPECT_EQ(memo->Read(last + 1000, 0).kind, Kind::Unreadable);
    }
}

// A dBase III memo with no end mark, or a counted memo longer than its file,
// is unreadable however little of it is asked for.
TEST(MemoReadTest, AnUnreadableMemoIsUnreadableWhateverIsAsked) {
    TempFolder folder;
    folder.write("t.dbt", MemoFileBuilder(Form::DBase3).bytes() + "no end mark");
    const std::optional<MemoFile> dBase3 =
        MemoFile::OpenBeside(folder.path() + "/t.dbf", TableFormat::DBase3);
    ASSERT_TRUE(dBase3);
    EXPECT_EQ(dBase3->Read(1, 0).kind, Kind::Unreadable);
    EXPECT_EQ(dBase3->Read(1, 2).kind, Kind::Unreadable);

    MemoFileBuilder fox(Form::FoxPro);
    // Type 1, a length of 1000, four bytes of it.
    const std::uint32_t block = fox.rawBlock(std::string("\0\0\0\1\0\0\x03\xE8", 8) + "four");
    TempFolder foxFolder;
    foxFolder.write("t.fpt", fox.bytes());
    const std::optional<MemoFile> foxPro =
        MemoFile::OpenBeside(foxFolder.path() + "/t.dbf", TableFormat::FoxPro);
    ASSERT_TRUE(foxPro);
    EXPECT_EQ(foxPro->Read(block, 0).kind, Kind::Unreadable);
    EXPECT_EQ(foxPro->Read(block, 2).kind, Kind::Unreadable);
}

// A Visual FoxPro database container keeps its memos in the .dct beside it,
// in FoxPro's form, and in no other file; a table of another format named
// .dbc, and any other table, keep theirs where their format does.
TEST(MemoReadTest, ADatabaseContainerKeepsItsMemosInItsDct) {
    const struct Case {
        const char* table;
        TableFormat format;
        std::vector<const char*> files;
        const char* opened;  // none: no memo file
    } cases[] = {
        {"db.DBC", TableFormat::VisualFoxPro, {"db.fpt", "db.DCT"}, "db.DCT"},
        {"db.dbc", TableFormat::VisualFoxPro, {"db.dct"}, "db.dct"},
        {"db.dbc", TableFormat::VisualFoxPro, {"db.fpt", "db.dbt"}, nullptr},
        {"db.dbc", TableFormat::DBase3, {"db.dct", "db.dbt"}, "db.dbt"},
        {"t.dbf", TableFormat::VisualFoxPro, {"t.dct", "t.fpt"}, "t.fpt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + FormatName(c.format));
        TempFolder folder;
        std::map<std::string, std::uint32_t> blocks;
        for (const char* file : c.files) {
            MemoFileBuilder builder(HasExtension(file, ".dbt") ? Form::DBase3 : Form::FoxPro, 64);
            blocks[file] = builder.memo(file);
            folder.write(file, builder.bytes());
        }
        const std::optional<MemoFile> memo =
            MemoFile::OpenBeside(folder.path() + "/" + c.table, c.format);
        ASSERT_EQ(memo.has_value(), c.opened != nullptr);
        if (memo) {
            EXPECT_EQ(memo->Path(), folder.path() + "/" + c.opened);
            EXPECT_EQ(memo->Read(blocks[c.opened]).bytes, c.opened);
        }
    }
}

}  // namespace
}  // namespace tabulon
