/*
 * Turns the program's arguments into a CommandLineInfo in one pass from left to right, and holds
 * the usage text. Parsing stops at the first argument it cannot accept and describes it in error,
 * leaving what was read before it in the other fields. The help and version options only set
 * flags, which main answers before it creates the application.
 */
#include "CommandLineInfo.h"

namespace {

const QString kTableOption = QStringLiteral("--table");
const QString kBrowseOption = QStringLiteral("--browse");

}  // namespace

CommandLineInfo CommandLineInfo::Parse(const QStringList& arguments) {
    CommandLineInfo info;
    bool operandsOnly = false;
    // Index 0 is the program's own name.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // A lone "-" counts as a file name, and after "--" so does everything else, which lets a
        // file called -x.dbf be named.
        if (operandsOnly || !argument.startsWith(QLatin1Char('-')) ||
            argument == QLatin1String("-")) {
            if (!info.fileName.isEmpty()) {
                info.error = QStringLiteral("Only one file can be opened: %1").arg(argument);
                return info;
            }
            info.fileName = argument;
        } else if (argument == QLatin1String("--")) {
            operandsOnly = true;
        } else if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            info.showHelp = true;
        } else if (argument == QLatin1String("--version")) {
            info.showVersion = true;
        } else if (argument == kTableOption || argument == kBrowseOption) {
            // A desktop entry's "--browse %f" started without a file ends in a
            // bare option: nothing is selected then.
            if (++i < arguments.size()) {
                // The next argument is taken whatever it looks like, so "--table --help" selects a
                // table called --help. Of several table options the last complete one decides both
                // table and browse.
                info.table = arguments[i];
                info.browse = argument == kBrowseOption;
            }
        } else if (argument.startsWith(kTableOption + QLatin1Char('=')) ||
                   argument.startsWith(kBrowseOption + QLatin1Char('='))) {
            info.browse = argument.startsWith(kBrowseOption);
            // Everything after the first = is kept: "--table=a=b.dbf" gives a=b.dbf.
            info.table = argument.section(QLatin1Char('='), 1);
        } else {
            info.error = QStringLiteral("Unknown option %1").arg(argument);
            return info;
        }
    }
    return info;
}

QString CommandLineInfo::Usage() {
    return QStringLiteral(
        "Usage: tabulon [--table TABLE | --browse TABLE] [FILE]\n"
        "\n"
        "  --table TABLE   select TABLE as the toolbar's Open would; nothing is listed yet\n"
        "  --browse TABLE  select TABLE and show all its records in a browse window\n"
        "  FILE            open FILE as the document (it joins the recent-file list)\n"
        "  --version       show the version\n"
        "  --help          show this text\n");
}
