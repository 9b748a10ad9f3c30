#pragma once

#include <QString>
#include <QStringList>

// What the command line asks for at start-up: a file to open as the document
// (the framework's meaning of a bare file name), and our own --table PATH,
// which selects a table as the toolbar's Open would.
struct CommandLineInfo {
    QString fileName;
    QString table;
    bool showHelp = false;  // answered by main before start-up
    QString error;          // empty when the command line is understood

    static CommandLineInfo Parse(const QStringList& arguments);
    static QString Usage();
};
