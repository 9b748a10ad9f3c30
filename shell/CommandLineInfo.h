#pragma once

#include <QString>
#include <QStringList>

// What the command line asks for at start-up: a file to open as the document
// (the framework's meaning of a bare file name), and our own --table PATH,
// which selects a table as the toolbar's Open would, and --browse PATH, which
// also opens it in a browse window.
struct CommandLineInfo {
    QString fileName;
    QString table;
    bool browse = false;       // the table is also browsed
    bool showHelp = false;     // answered by main before start-up
    bool showVersion = false;  // the same
    QString error;             // empty when the command line is understood

    static CommandLineInfo Parse(const QStringList& arguments);
    static QString Usage();
};
