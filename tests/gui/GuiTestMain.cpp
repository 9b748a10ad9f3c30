// Runs the desktop tests on Qt's offscreen platform, with a profile of their
// own so that neither the user's recent files nor one test's reach another.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QTemporaryDir profileHome;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(profileHome.path()));
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
