// tabulon-cli: the viewer's display commands for scripts and terminals. Each
// runs the same command as the desktop program over a grid and prints it.

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "CliCommand.h"
#include "GridLines.h"
#include "StandardOutput.h"
#include "StderrReporter.h"
#include "export/RowFormats.h"
#include "views/SortRows.h"

namespace {

// The usage text promises these values to scripts, so the two must change together.
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// The commands come from CliCommands, so a new one appears here by itself, while the options below
// are written out by hand and must be kept in step with the parsing in main.
void PrintUsage(std::FILE* out) {
    std::fputs("Usage: tabulon-cli COMMAND OPERANDS...\n\nCommands:\n", out);
    for (const tabulon::CliCommand& command : tabulon::CliCommands()) {
        // Name and operands are joined first so that the padding to 24 characters covers both. A
        // longer call is not cut; it only pushes its summary to the right.
        std::string call = std::string(command.name) + " " + command.operandsUsage;
        std::fprintf(out, "  %-24s %s\n", call.c_str(), command.summary);
    }
    std::fputs(
        "\nThe listing goes to standard output: a line of headings, then the rows from\n"
        "top to bottom, cells separated by a tab, the table's bytes as they are.\n"
        "Messages go to standard error. Exit status: 0 done, 1 the command failed,\n"
        "2 usage error.\n\n"
        "goto takes N as the viewer's Goto box does: leading blanks, a sign and the\n"
        "digits up to the first other character (12abc is 12). Records count from 0;\n"
        "an N below 1 is refused with \"Enter a number larger than 0.\" and exit 1.\n"
        "query matches TEXT as the bytes given, a to z in either case, against each\n"
        "record's deletion flag and fields run together; an empty TEXT is refused\n"
        "with \"Sorry! you must enter search criteria\" and exit 1.\n"
        "check prints one finding a line, its kind, a tab and a sentence, and exits 1\n"
        "when it finds anything. repair TABLE OUT writes a copy without the findings\n"
        "a copy can mend (record-count, truncated, header-length, terminator,\n"
        "deletion-flag, memo-block, memo-missing), one line a change, KIND, a tab and\n"
        "what was changed, then the findings kept; \"nothing to mend\" and no copy\n"
        "for a sound table.\n"
        "export sqlite PATH... OUT.db writes tables, and every table of folders, into\n"
        "a new SQLite database, one SQL table each, typed as sql types them; export\n"
        "pgsql PATH... OUT.sql writes them as a script for psql -f, and export pgsql\n"
        "PATH... --connect CONNINFO loads them into a PostgreSQL server. Each prints\n"
        "a summary line per table on standard error.\n"
        "Put -- before an operand that begins with a dash.\n\n"
        "Options:\n"
        "  --sort COLUMN[:desc]     sort the listing once on the zero-based COLUMN, as\n"
        "                           a click on its header does: ascending, or\n"
        "                           descending with :desc (0 is RecNo in the record\n"
        "                           listings)\n"
        "  --sort FIELD[:desc]      records: sort on the field named FIELD (in any\n"
        "                           letter case) as the browse window does: numbers\n"
        "                           and dates by value, texts in the order of the\n"
        "                           user's language (LC_ALL, LC_COLLATE, LANG), blanks\n"
        "                           and then unreadable values last, ties in file order\n"
        "  --where FIELD OP VALUE   records: only records whose FIELD holds VALUE as OP\n"
        "                           asks: contains, equals or starts (texts, in any\n"
        "                           letter case of any script), or =, < or > (number\n"
        "                           fields: a decimal number; date fields: YYYY-MM-DD),\n"
        "                           or in or not-in a JSON array of values as records\n"
        "                           writes them, null for blanks (exact, letter case\n"
        "                           counting); may be repeated, and every one must hold\n"
        "  --no-deleted             records, profile, values: leave out the deleted\n"
        "                           records\n"
        "  --columns NAME,...       records: write these fields only, in this order\n"
        "  --column NAME            profile: profile this field only\n"
        "  --top N                  profile: the N most frequent values of each column\n"
        "                           (10 unless given); values: the N most frequent\n"
        "                           only\n"
        "  --budget MB              profile, values: the memory the exact counts may\n"
        "                           take (256 unless given); past it the distinct\n"
        "                           values, the counts of the most frequent and the\n"
        "                           quartiles are estimated, and marked so\n"
        "  --with-deleted           sql, export sqlite|pgsql: keep the deleted records,\n"
        "                           which are left out otherwise, each table with a\n"
        "                           column _deleted (1 for a deleted record, else 0;\n"
        "                           hidden in sql, a boolean in PostgreSQL)\n"
        "  --schema                 sql PATH...: the CREATE TABLE statement of each\n"
        "                           table as SQL sees it, in place of a query\n"
        "  --schema NAME            export pgsql: make the tables in schema NAME\n"
        "  --replace-tables         export pgsql: drop a table of the same name first\n"
        "                           (else a table already there fails)\n"
        "  --connect CONNINFO       export pgsql: load the tables into the PostgreSQL\n"
        "                           server CONNINFO names (libpq's \"dbname=... host=...\"\n"
        "                           or a postgresql:// URI), each in a transaction of\n"
        "                           its own, in place of writing a script\n"
        "  --table NAME=PATH        sql, export sqlite|pgsql: the table at PATH named\n"
        "                           NAME in SQL (a table is named after its file\n"
        "                           otherwise); may be repeated\n"
        "  --utf8                   print the listing in UTF-8, decoded from the\n"
        "                           table's code page; take a query TEXT as UTF-8 and\n"
        "                           match it as the table's code page holds it\n"
        "  --encoding NAME          read the table's texts in this code page (for\n"
        "                           --utf8, records, sql, the xlsx export and the\n"
        "                           exports into databases) instead\n"
        "                           of the one the table names: Windows-1252, CP850,\n"
        "                           UTF-8, ...\n"
        "                           records, sql, profile, values, exports into\n"
        "                           databases: auto takes the one the texts tell\n"
        "                           where the table names none\n"
        "  --from N, --count K      records: the rows of the output to print, from\n"
        "                           row N (counting from 0), K of them, after\n"
        "                           --where and --sort\n"
        "  --format FORM            records: jsonl (JSON lines, the default) or csv;\n"
        "                           sql: table (aligned columns, the default), csv\n"
        "                           or jsonl\n"
        "  --format table|json      profile: a table to read (the default) or JSON\n"
        "  --format table|csv|jsonl values: a table to read (the default), CSV or\n"
        "                           JSON lines\n"
        "  --version                show the version\n"
        "  --help                   show this text\n",
        out);
}

// Prints to standard error so that a script reading the listing never receives the usage text as
// data. The status is returned, not exited with, so callers write return UsageError(...).
int UsageError(const std::string& why) {
    std::fprintf(stderr, "tabulon-cli: %s\n\n", why.c_str());
    PrintUsage(stderr);
    return kExitUsage;
}

// Takes the value of an option given as "--name value" or "--name=value".
bool OptionValue(const std::string& argument, const char* name, int& i, int argc, char** argv,
                 std::optional<std::string>& value) {
    // The whole name must match, or be followed by an equals sign, so --column does not take
    // --columns. With --sort=2:desc the value is 2:desc, and with --sort= it is present but empty.
    const std::string prefix = std::string(name) + "=";
    if (argument.rfind(prefix, 0) == 0) {
        value = argument.substr(prefix.size());
        return true;
    }
    if (argument != name) {
        return false;
    }
    // Moving i makes the caller's loop pass over the value, which is taken even when it begins
    // with a dash. When the name is the last argument, value stays empty and the result is still
    // true, so the caller can tell a missing value from another option.
    if (i + 1 < argc) {
        value = argv[++i];
    }
    return true;
}

// Tries the menu names in any letter case first, then leaves the name to CodePageOfCpgText; a null
// result makes the caller refuse the name. The address of a list entry is kept in the options for
// the whole run, so the list must not be a temporary.
const tabulon::CodePageInfo* ParseEncoding(const std::string& name) {
    for (const tabulon::CodePageInfo& page : tabulon::KnownCodePages()) {
        if (strcasecmp(name.c_str(), page.menuName) == 0) {
            return &page;
        }
    }
    return tabulon::CodePageOfCpgText(name);
}

std::optional<std::int64_t> ParseCount(const std::string& text) {
    // Eighteen digits at most reach 999999999999999999, which fits in 64 bits, so stoll cannot
    // overflow. Allowing digits only also refuses signs, blanks and fractions.
    if (text.empty() || text.size() > 18 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    return std::stoll(text);
}

// Gives the menu names alone, for the error messages; ParseEncoding may accept further spellings.
std::string EncodingNames() {
    std::string names;
    for (const tabulon::CodePageInfo& page : tabulon::KnownCodePages()) {
        names += names.empty() ? "" : ", ";
        names += page.menuName;
    }
    return names;
}

}  // namespace

// Works in stages: read all arguments, find the command, refuse options that do not suit it, run
// it, then sort and print the grid if the command lists one. Usage errors are found before the
// command runs, except a sort column past the end, which needs the finished grid.
int main(int argc, char** argv) {
    tabulon::Invocation invocation;
    tabulon::CliOptions& options = invocation.options;
    // Set by a bare -- and never cleared, so every later argument is an operand even if it looks
    // like an option.
    bool operandsOnly = false;
    // Held as text until all arguments are read, because the option may stand before the command
    // that decides its meaning.
    std::optional<std::string> sortValue;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        std::optional<std::string> value;
        // A single dash is too short to be an option and counts as an operand. The first argument
        // that is no option becomes the command, and the later ones are added to the operands in
        // order.
        if (operandsOnly || argument.size() < 2 || argument[0] != '-') {
            (invocation.command.empty() ? invocation.command : invocation.operands.emplace_back()) =
                argument;
        } else if (argument == "--") {
            operandsOnly = true;
        } else if (argument == "--help") {
            // Acts as soon as it is met, so arguments after it are not checked, while an error
            // before it has already ended the run.
            PrintUsage(stdout);
            return 0;
        } else if (argument == "--version") {
            std::puts("tabulon-cli " TABULON_VERSION);
            return 0;
        } else if (argument == "--utf8") {
            options.utf8 = true;
        } else if (OptionValue(argument, "--sort", i, argc, argv, value)) {
            // What it names, a column or a field, depends on the command.
            if (sortValue) {
                // Refused here, whereas a repeated --format, --connect or --encoding simply
                // replaces the earlier one.
                return UsageError("--sort is given more than once");
            }
            if (!value) {
                return UsageError("--sort needs COLUMN[:desc] (FIELD[:desc] for records)");
            }
            sortValue = value;
        } else if (argument == "--where") {
            // The three parts must be separate arguments; there is no form with an equals sign.
            // They are taken unseen, so a value may begin with a dash, as in --where AMOUNT > -5,
            // where -5 is argv[i + 3].
            if (i + 3 >= argc) {
                return UsageError("--where needs FIELD OP VALUE");
            }
            const std::optional<tabulon::records::MatchKind> kind =
                tabulon::ParseWhereOperator(argv[i + 2]);
            if (!kind) {
                return UsageError(std::string("--where takes OP contains, equals, starts, =, < or "
                                              ">, not ") +
                                  argv[i + 2]);
            }
            // The value keeps its raw text for every operator; for in and not-in the members are
            // parsed from that same text as well.
            tabulon::WhereOption where{argv[i + 1], *kind, argv[i + 3], {}};
            if (*kind == tabulon::records::MatchKind::In ||
                *kind == tabulon::records::MatchKind::NotIn) {
                std::optional<std::vector<tabulon::records::Member>> members =
                    tabulon::ParseMembers(argv[i + 3]);
                if (!members) {
                    return UsageError(std::string("--where ") + argv[i + 2] +
                                      " takes a JSON array of strings, numbers, true, false "
                                      "and null, not " +
                                      argv[i + 3]);
                }
                where.members = std::move(*members);
            }
            // Added to a list, as the option may be repeated.
            options.where.push_back(std::move(where));
            // Passes FIELD, OP and VALUE; the loop's own step then reaches the next argument.
            i += 3;
        } else if (argument == "--no-deleted") {
            options.noDeleted = true;
        } else if (argument == "--with-deleted") {
            options.withDeleted = true;
        } else if (invocation.command == "export" &&
                   OptionValue(argument, "--schema", i, argc, argv, value)) {
            // The order of arguments matters here: --schema takes a NAME only once export has been
            // read as the command. Before that it is the plain flag below.
            if (!value) {
                return UsageError("--schema needs a schema's NAME");
            }
            options.pgSchema = value;
        } else if (argument == "--schema") {
            options.schema = true;
        } else if (argument == "--replace-tables") {
            options.replaceTables = true;
        } else if (OptionValue(argument, "--connect", i, argc, argv, value)) {
            if (!value) {
                return UsageError("--connect needs CONNINFO");
            }
            options.connect = value;
        } else if (OptionValue(argument, "--table", i, argc, argv, value)) {
            // Splits at the first equals sign, so the path may contain more of them:
            // jobs=/data/a=b names the table jobs and gives the path /data/a=b. A missing value,
            // an empty name and an empty path are refused alike.
            const std::size_t equals = value ? value->find('=') : std::string::npos;
            if (equals == std::string::npos || equals == 0 || equals + 1 == value->size()) {
                return UsageError("--table needs NAME=PATH");
            }
            options.tables.emplace_back(value->substr(0, equals), value->substr(equals + 1));
        } else if (OptionValue(argument, "--encoding", i, argc, argv, value)) {
            if (!value) {
                return UsageError("--encoding needs a code page: " + EncodingNames());
            }
            // Both fields are set each time, so a later --encoding fully replaces an earlier one.
            // For auto the page stays null with the flag set, and TextsCodePage relies on that to
            // reach its guess.
            options.guessEncoding = strcasecmp(value->c_str(), "auto") == 0;
            options.encoding = options.guessEncoding ? nullptr : ParseEncoding(*value);
            if (!options.encoding && !options.guessEncoding) {
                return UsageError("unknown encoding " + *value + "; known: " + EncodingNames());
            }
        } else if (OptionValue(argument, "--from", i, argc, argv, value) ||
                   OptionValue(argument, "--count", i, argc, argv, value)) {
            // The two options share this branch, and the argument still holds the name in either
            // form, so its beginning tells which one was given. A missing value and a malformed
            // one get the same message.
            const bool from = argument.rfind("--from", 0) == 0;
            const std::optional<std::int64_t> number = value ? ParseCount(*value) : std::nullopt;
            if (!number) {
                return UsageError(std::string(from ? "--from" : "--count") +
                                  " takes a number, 0 or more");
            }
            (from ? options.from : options.count) = number;
        } else if (OptionValue(argument, "--format", i, argc, argv, value)) {
            if (!value) {
                return UsageError("--format needs a form");
            }
            options.format = value;
        } else if (OptionValue(argument, "--column", i, argc, argv, value)) {
            if (!value) {
                return UsageError("--column needs a field name");
            }
            options.column = value;
        } else if (OptionValue(argument, "--columns", i, argc, argv, value)) {
            if (!value || value->empty()) {
                return UsageError("--columns needs NAME,...");
            }
            // Splits at commas without trimming. For A,B the first turn adds A and sets start to
            // 2; the second finds no comma, and the overlong count makes substr take the rest, B.
            // A repeated option adds to the same list.
            for (std::size_t start = 0;;) {
                const std::size_t comma = value->find(',', start);
                options.columns.push_back(value->substr(start, comma - start));
                if (comma == std::string::npos) {
                    break;
                }
                start = comma + 1;
            }
        } else if (OptionValue(argument, "--top", i, argc, argv, value) ||
                   OptionValue(argument, "--budget", i, argc, argv, value)) {
            const bool top = argument.rfind("--top", 0) == 0;
            const std::optional<std::int64_t> number = value ? ParseCount(*value) : std::nullopt;
            // Zero is allowed for --top but not for --budget. The upper limit of 2^40 megabytes is
            // 2^60 bytes, which still fits in a signed 64-bit number.
            if (!number || (!top && (*number == 0 || *number > (std::int64_t{1} << 40)))) {
                return UsageError(top ? "--top takes a number, 0 or more"
                                      : "--budget takes a number of megabytes, 1 or more");
            }
            (top ? options.top : options.budget) = number;
        } else {
            return UsageError("unknown option " + argument);
        }
    }
    if (invocation.command.empty()) {
        return UsageError("no command given");
    }
    // Points into the list that CliCommands gives, so that list must stay alive until the end of
    // main.
    const tabulon::CliCommand* chosen = nullptr;
    for (const tabulon::CliCommand& command : tabulon::CliCommands()) {
        if (invocation.command == command.name) {
            chosen = &command;
        }
    }
    if (!chosen) {
        return UsageError("unknown command " + invocation.command);
    }
    // The count is a minimum for every command and also the maximum unless moreOperands is set.
    // Later code relies on this test when it takes the first or last operand.
    if (invocation.operands.size() < chosen->operandCount ||
        (invocation.operands.size() > chosen->operandCount && !chosen->moreOperands)) {
        return UsageError(std::string(chosen->name) + " takes " + chosen->operandsUsage);
    }
    const bool records = invocation.command == "records";
    // The loop above accepts options before the command is known, so the following tests refuse
    // those that do not apply, rather than let them be ignored without a word.
    if ((options.from || options.count) && !records) {
        return UsageError("--from and --count choose what records prints");
    }
    // Export has several forms, and its first operand tells which. It is worked out once here for
    // the test of --encoding auto.
    const bool databaseExport =
        invocation.command == "export" && !invocation.operands.empty() &&
        (invocation.operands.front() == "sqlite" || invocation.operands.front() == "pgsql");
    const bool guesses = records || invocation.command == "sql" || invocation.command == "profile" ||
                         invocation.command == "values" || databaseExport;
    if (options.guessEncoding && !guesses) {
        return UsageError("--encoding auto guesses the code page for records, sql, profile, "
                          "values and the database exports");
    }
    const bool profiles = invocation.command == "profile" || invocation.command == "values";
    // Each command has its own set of forms and its own message, so a form added to a command must
    // be added here too. Without the option the command falls back on its default.
    if (options.format) {
        const std::string& form = *options.format;
        if (records) {
            // Records are written as they are read, in chunks made on several
            // threads; an aligned table would hold rows back to measure them.
            if (form != "jsonl" && form != "csv") {
                return UsageError("records --format takes jsonl or csv");
            }
        } else if (invocation.command == "sql") {
            // For sql the names come from NamedRowFormat, so this test and the writers cannot
            // disagree about them.
            if (!tabulon::writers::NamedRowFormat(form)) {
                return UsageError("--format takes table, csv or jsonl");
            }
        } else if (invocation.command == "profile") {
            if (form != "table" && form != "json") {
                return UsageError("--format takes table or json for profile");
            }
        } else if (invocation.command == "values") {
            if (form != "table" && form != "csv" && form != "jsonl") {
                return UsageError("--format takes table, csv or jsonl for values");
            }
        } else {
            return UsageError("--format chooses what records, sql, profile and values print");
        }
    }
    if ((options.top || options.budget) && !profiles) {
        return UsageError("--top and --budget are profile's and values'");
    }
    if (options.column && invocation.command != "profile") {
        return UsageError("--column chooses the column profile profiles");
    }
    if (!options.columns.empty() && !records) {
        return UsageError("--columns chooses the columns records writes");
    }
    if (options.schema && invocation.command != "sql") {
        return UsageError("--schema without a NAME is sql's");
    }
    if ((options.withDeleted || !options.tables.empty()) && invocation.command != "sql" &&
        invocation.command != "export") {
        return UsageError("--with-deleted and --table are sql's and export sqlite|pgsql's");
    }
    if ((options.pgSchema || options.replaceTables || options.connect) &&
        invocation.command != "export") {
        return UsageError("--replace-tables and --connect are export pgsql's");
    }
    // The options differ in reach: --where is for records alone, while --no-deleted also goes with
    // profile and values.
    if ((!options.where.empty() && !records) || (options.noDeleted && !records && !profiles)) {
        return UsageError("--where and --no-deleted choose the records that records prints");
    }
    // For records the value is a field name, handed to the command as text. options.sort then
    // stays empty, so the sorting of the grid further down is skipped.
    if (sortValue && records) {
        options.fieldSort = sortValue;
    } else if (sortValue) {
        // For the other commands the value must be a column number, so a field name is refused
        // here.
        options.sort = tabulon::ParseSortOption(*sortValue);
        if (!options.sort) {
            return UsageError("--sort takes COLUMN[:desc], not " + *sortValue);
        }
        if (!chosen->lists) {
            return UsageError(std::string("--sort sorts a listing; ") + chosen->name +
                              " lists nothing");
        }
    }
    // Comes last, so that the command's own check sees the options in their final state, sorting
    // included.
    if (chosen->checkOperands) {
        if (const std::optional<std::string> why = chosen->checkOperands(invocation)) {
            return UsageError(*why);
        }
    }

    tabulon::Grid grid;
    tabulon::StderrReporter reporter;
    // Every command but export prints to standard output, which the shell may
    // have opened onto the table's own files.
    if (invocation.command != "export") {
        // values and repair name their table first, as the others name it last.
        const bool first = invocation.command == "values" || invocation.command == "repair";
        // Taking the first or last operand needs at least one, so every command but export must
        // ask for one in its operandCount. The test comes before run, so the command has written
        // nothing yet when it is refused.
        const std::string& table = first ? invocation.operands.front() : invocation.operands.back();
        if (const std::optional<std::string> refused = tabulon::OutputOntoTable(table)) {
            reporter.ShowMessage(*refused);
            return kExitFailed;
        }
    }
    // No message is added here, as the commands tell their reasons through the reporter they are
    // given.
    if (!chosen->run(invocation, grid, reporter)) {
        return kExitFailed;
    }
    // A command that lists nothing has finished its work in run, and its grid is not printed.
    if (!chosen->lists) {
        return 0;
    }
    if (options.sort) {
        // Only the filled grid knows its width, so this usage error comes after the command has
        // run. Columns count from 0: with 5 of them, 0 to 4 are accepted.
        if (options.sort->column >= grid.ColumnCount()) {
            return UsageError("--sort " + std::to_string(options.sort->column) +
                              ": the listing has " + std::to_string(grid.ColumnCount()) +
                              " columns");
        }
        // Sorts before any decoding, which happens only while the grid is printed, so --utf8 does
        // not change the order of the rows.
        tabulon::SortRows(grid, options.sort->column, options.sort->ascending ? 1 : 0, 0, -1,
                          reporter);
    }
    // Declared out here because PrintGrid gets a pointer to it; left empty, it gives a null
    // pointer and the bytes are printed undecoded.
    std::optional<tabulon::TextDecoder> decoder;
    if (options.utf8) {
        // A page given with --encoding comes first, then the one the grid's source names, and
        // Windows-1252 when neither is there.
        const tabulon::CodePageInfo* codePage =
            options.encoding ? options.encoding : grid.Source().codePage.info;
        decoder.emplace(codePage ? *codePage : *tabulon::FindCodePage("Windows-1252"));
    }
    tabulon::StandardOutput output;
    tabulon::PrintGrid(grid, output, decoder ? &*decoder : nullptr);
    // Reports more than the flush itself: a write that failed inside PrintGrid is remembered by
    // output and also gives false here. Small listings may sit in the stream's buffer until now,
    // so without this test a full disk could still end with status 0.
    if (!output.Flush()) {
        reporter.ShowMessage(output.FailureMessage());
        return kExitFailed;
    }
    return 0;
}
