#include "CommandLineInfo.h"

namespace {

const QString kTableOption = QStringLiteral("--table");

}  // namespace

CommandLineInfo CommandLineInfo::Parse(const QStringList& arguments) {
    CommandLineInfo info;
    bool operandsOnly = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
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
        } else if (argument == kTableOption) {
            // A desktop entry's "--table %f" started without a file ends in a
            // bare --table: nothing is selected then.
            if (++i < arguments.size()) {
                info.table = arguments[i];
            }
        } else if (argument.startsWith(kTableOption + QLatin1Char('='))) {
            info.table = argument.mid(kTableOption.size() + 1);
        } else {
            info.error = QStringLiteral("Unknown option %1").arg(argument);
            return info;
        }
    }
    return info;
}

QString CommandLineInfo::Usage() {
    return QStringLiteral(
        "Usage: tabulon [--table TABLE] [FILE]\n"
        "\n"
        "  --table TABLE  select TABLE as the toolbar's Open would; nothing is listed yet\n"
        "  FILE           open FILE as the document (it joins the recent-file list)\n"
        "  --help         show this text\n");
}
