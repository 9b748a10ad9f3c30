/*
 * Runs pieces of text through TextModeOutput into a file descriptor and compares the bytes that
 * arrive, where a line feed has gained a carriage return before it. Written does the round trip
 * for the first two tests: it writes the pieces in order, flushes, closes the descriptor itself
 * and reads the file back. The last test writes to /dev/full, where Linux fails writes for want of
 * space.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "TempFolder.h"
#include "export/TextModeOutput.h"

namespace tabulon {
namespace {

using test::ReadFileBytes;
using test::TempFolder;

std::string Written(const std::vector<std::string>& pieces) {
    TempFolder folder;
    const std::string path = folder.path() + "/out";
    const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT, 0600);
    writers::TextModeOutput out(descriptor);
    for (const std::string& piece : pieces) {
        out.Write(piece);
    }
    EXPECT_TRUE(out.Flush());
    close(descriptor);
    return ReadFileBytes(path);
}

TEST(TextModeOutputTest, EveryLineFeedGoesOutAsCrLf) {
    // A carriage return already there is kept, so "\r\n" becomes "\r\r\n".
    EXPECT_EQ(Written({"a\nb", "\n", "", "\r\n", "c"}), "a\r\nb\r\n\r\r\nc");
    EXPECT_EQ(Written({"\n\n"}), "\r\n\r\n");
}

// Pieces larger than the buffer, and line feeds wherever a buffer fills.
TEST(TextModeOutputTest, LongTextsKeepEveryByte) {
    std::string text, expected;
    for (int i = 0; i < 300000; ++i) {
        const char c = i % 7 == 0 ? '\n' : static_cast<char>('a' + i % 26);
        text += c;
        expected += c == '\n' ? "\r\n" : std::string(1, c);
    }
    EXPECT_EQ(Written({text}), expected);
    const std::string allLineFeeds(200000, '\n');
    std::string crLfs;
    for (std::size_t i = 0; i < allLineFeeds.size(); ++i) {
        crLfs += "\r\n";
    }
    EXPECT_EQ(Written({allLineFeeds, "x"}), crLfs + "x");
}

TEST(TextModeOutputTest, AFailedWriteIsReportedByFlush) {
    const int full = open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    writers::TextModeOutput out(full);
    out.Write(std::string(200000, 'x'));
    out.Write("more");
    EXPECT_FALSE(out.Flush());
    // The failure sticks: a second Flush reports it again.
    EXPECT_FALSE(out.Flush());
    close(full);
}

}  // namespace
}  // namespace tabulon
