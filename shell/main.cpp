// tabulon: the desktop viewer for dBase tables.

#include <QApplication>
#include <cstdio>

#include "CTabulonApp.h"
#include "CommandLineInfo.h"

int main(int argc, char* argv[]) {
    // The usage needs no display, so it is answered before Qt looks for one.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    const CommandLineInfo info = CommandLineInfo::Parse(arguments);
    if (info.showHelp) {
        std::fputs(qPrintable(CommandLineInfo::Usage()), stdout);
        return 0;
    }
    if (info.showVersion) {
        std::puts("tabulon " TABULON_VERSION);
        return 0;
    }

    QApplication application(argc, argv);
    CTabulonApp app;
    if (!app.InitInstance(QApplication::arguments())) {
        return 1;
    }
    const int status = QApplication::exec();
    app.ExitInstance();
    return status;
}
