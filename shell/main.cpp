// tabulon: the desktop viewer for dBase tables.

#include <QApplication>

#include "CTabulonApp.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    CTabulonApp app;
    if (!app.InitInstance(QApplication::arguments())) {
        return 1;
    }
    const int status = QApplication::exec();
    app.ExitInstance();
    return status;
}
