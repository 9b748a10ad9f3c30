// Runs the desktop tests on Qt's offscreen platform, with a profile of their
// own so that neither the user's recent files nor one test's reach another,
// and a screen reader listening to every test.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QTemporaryDir>

#include "ScreenReader.h"

namespace {

// A test may listen for itself, or turn the reader off; the next one starts
// with it listening again.
class ScreenReaderOnEveryTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        QAccessible::installUpdateHandler(tabulon::test::ReadWhatIsAnnounced);
        tabulon::test::SetScreenReaderActive(true);
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QTemporaryDir profileHome;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(profileHome.path()));
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ScreenReaderOnEveryTest);
    return RUN_ALL_TESTS();
}
