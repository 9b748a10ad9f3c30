/*
 * Profiles the columns of a table and prints the figures, for the commands profile and values.
 * Both go through Profile, which opens the table, picks the columns, fills in the request and runs
 * ProfileColumns. RunProfile formats the finished profiles into one text, whereas RunValues hands
 * in callbacks that format and write the rows while the profiling is still going on. The Profiled
 * struct is owned by the command function, because the callbacks and the results refer to what it
 * holds.
 */
#include "ProfileCommand.h"

#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "CommandFailure.h"
#include "FieldNames.h"
#include "StandardOutput.h"
#include "TextsCodePage.h"
#include "export/RecordRows.h"
#include "records/ColumnKinds.h"
#include "records/ColumnProfile.h"
#include "records/ValueSketches.h"
#include "table/CalendarDate.h"
#include "table/ValueText.h"

namespace tabulon {

namespace {

constexpr std::int64_t kDefaultBudgetMegabytes = 256;
constexpr std::size_t kDefaultTop = 10;
// Estimated figures are marked so wherever they are shown.
constexpr const char* kEstimated = "\u2248";

bool IsTextColumn(const Column& column) {
    return column.type == 'C' || column.type == 'V' || column.type == 'M';
}

// 1234567 as "1,234,567".
std::string Grouped(std::int64_t number) {
    std::string digits = std::to_string(number < 0 ? -number : number);
    // The position counts from the left, so commas already put in further right do not shift it.
    // For 1234567, at is 7 and then 4, giving "1234,567" and then "1,234,567"; at 1 the loop ends.
    for (std::size_t at = digits.size(); at > 3; at -= 3) {
        digits.insert(at - 3, ",");
    }
    return (number < 0 ? "-" : "") + digits;
}

void AppendInteger(std::string& out, std::int64_t number) {
    // The longest 64-bit number takes 20 characters with its sign, so the conversion cannot run
    // out of room and its error code is not read. to_chars writes no terminator, hence the append
    // by range.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    out.append(digits, end);
}

std::string DoubleText(double number) {
    std::string text;
    AppendDoubleText(text, number);
    return text;
}

std::string Percent(std::int64_t count, std::int64_t of) {
    char text[32];
    // With nothing to divide by, the share is 0.0%. A count of 1 of 8 gives "12.5%".
    std::snprintf(text, sizeof text, "%.1f%%", of ? 100.0 * count / of : 0.0);
    return text;
}

// What the command profiles: the table, its code page, the records the
// options count and the columns asked for.
struct Profiled {
    // Filled first and then left in place: the column pointers below lead into this table, so
    // replacing or moving it would strand them.
    std::optional<Table> table;
    const CodePageInfo* codePage = nullptr;
    std::optional<TextDecoder> decoder;
    // Empty unless deleted records are to be left out; the request then points at the filter held
    // here.
    std::optional<records::RowFilter> filter;
    std::vector<const Column*> columns;
};

// The column an option or operand names, or every shown column.
std::optional<std::string> ChooseColumns(const Table& table, const TextDecoder& decoder,
                                         const std::optional<std::string>& named,
                                         std::vector<const Column*>& columns) {
    // The return value is the reason for a failure, so nullopt means the columns were chosen. A
    // named column yields exactly one entry, which RunValues counts on.
    if (named) {
        const Column* column = FieldNamed(table, decoder, *named);
        if (!column) {
            return NoSuchField(table, decoder, *named);
        }
        columns.push_back(column);
        return std::nullopt;
    }
    for (const Column& column : table.Columns()) {
        if (!column.hidden) {
            columns.push_back(&column);
        }
    }
    return std::nullopt;
}

// values TABLE COLUMN names its table first; profile TABLE has it alone.
const std::string& TablePath(const Invocation& invocation) {
    return invocation.operands.front();
}

std::optional<std::string> NamedColumn(const Invocation& invocation) {
    // For values the column is a required operand, so that command never falls through to
    // profiling every column.
    if (invocation.command == "values") {
        return invocation.operands.back();
    }
    return invocation.options.column;
}

std::optional<records::Profiles> Profile(const Invocation& invocation, Reporter& reporter,
                                         Profiled& profiled, records::ProfileRequest request) {
    const std::string& path = TablePath(invocation);
    profiled.table = OpenCommandTable(path, reporter);
    if (!profiled.table) {
        return std::nullopt;
    }
    const Table& table = *profiled.table;
    profiled.codePage = &TextsCodePage(invocation.options, table, &reporter);
    // Set before the columns are chosen, because names are compared in decoded form, and before
    // the profiling starts, because the row callback of RunValues reads it from profiled.
    const TextDecoder& decoder = profiled.decoder.emplace(*profiled.codePage);
    if (const std::optional<std::string> why =
            ChooseColumns(table, decoder, NamedColumn(invocation), profiled.columns)) {
        reporter.ShowMessage(CommandFailure(path, *why));
        return std::nullopt;
    }
    if (invocation.options.noDeleted) {
        profiled.filter = records::RowFilter::Make(table, {}, false, *profiled.codePage);
    }
    // The caller has set what differs between the commands, such as top and the callbacks; the
    // parts that depend on the opened table are added to this copy of the request.
    request.columns = profiled.columns;
    // A null filter means that no record is left out.
    request.filter = profiled.filter ? &*profiled.filter : nullptr;
    // The option is in megabytes, and the shift turns it into bytes: 256 becomes 268,435,456.
    request.budgetBytes = invocation.options.budget.value_or(kDefaultBudgetMegabytes) << 20;
    const records::TextCollation collation;
    records::Profiles profiles =
        records::ProfileColumns(table, request, collation, *profiled.codePage,
                                [](std::int64_t, std::int64_t) { return true; });
    if (profiles.end != records::JobEnd::Done) {
        reporter.ShowMessage(CommandFailure(path, "not enough memory to profile the table"));
        return std::nullopt;
    }
    // Known only once the records have been read. The figures of a table that ended early are
    // dropped, although values may have written rows by then; the false result of the command is
    // what tells.
    if (table.CutShortWhileRead()) {
        reporter.ShowMessage(
            CommandFailure(path, TableFailureReason(TableError::CutShortWhileRead, path, 0)));
        return std::nullopt;
    }
    return profiles;
}

// The figures of a profile as JSON members: "name":value, comma before each.
class JsonObject {
public:
    // The braces follow the object's lifetime: the closing one is written when it goes out of
    // scope, so nothing else may be appended to the string before then except members and their
    // values.
    explicit JsonObject(std::string& out) : m_out(out) { m_out += '{'; }
    ~JsonObject() { m_out += '}'; }
    // A copy would write a closing brace of its own when destroyed.
    JsonObject(const JsonObject&) = delete;
    JsonObject& operator=(const JsonObject&) = delete;

    // Writes the name and colon and returns the string, so the caller must append exactly one
    // value before the next member. Names go in unescaped and have to be plain literals.
    std::string& Member(const char* name) {
        m_out += m_first ? "\"" : ",\"";
        m_first = false;
        m_out += name;
        m_out += "\":";
        return m_out;
    }
    void Integer(const char* name, std::int64_t value) { Member(name) += std::to_string(value); }
    void Number(const char* name, double value, bool applies) {
        std::string& out = Member(name);
        // JSON has no way to write infinity or NaN, so these become null, as does a figure that
        // does not apply.
        if (applies && std::isfinite(value)) {
            AppendDoubleText(out, value);
        } else {
            out += "null";
        }
    }

private:
    std::string& m_out;
    bool m_first = true;
};

void AppendProfileJson(std::string& out, const records::ColumnProfile& profile,
                       const TextDecoder& decoder) {
    std::string text;
    const Column& column = *profile.column;
    // Appends to the same string that object writes to, so a call right after Member supplies that
    // member's value.
    const auto value = [&](const std::optional<CellValue>& held) {
        if (held) {
            writers::AppendJsonValue(out, *held, decoder, text);
        } else {
            out += "null";
        }
    };
    JsonObject object(out);
    writers::AppendJsonString(object.Member("name"), decoder.ToUtf8(column.name));
    writers::AppendJsonString(object.Member("type"), std::string(1, column.type));
    object.Integer("records", profile.records);
    object.Integer("nulls", profile.nulls);
    object.Integer("unreadable", profile.unreadable);
    object.Integer("distinct", profile.distinct);
    object.Member("exact") += profile.exact ? "true" : "false";
    object.Member("min");
    value(profile.min);
    object.Member("max");
    value(profile.max);
    // Other columns lack these members altogether, whereas a number column without a single number
    // has them as null.
    if (records::IsNumberColumn(column)) {
        const bool any = profile.numbers > 0;
        object.Number("sum", profile.sum, any);
        object.Number("mean", profile.mean, any);
        // A deviation needs at least two numbers; with one it is null while the mean is still
        // given.
        object.Number("stddev", profile.stddev, profile.numbers > 1);
        object.Number("median", profile.median, any);
        object.Number("q1", profile.q1, any);
        object.Number("q3", profile.q3, any);
    }
    if (IsTextColumn(column)) {
        for (const auto& [name, length] :
             {std::pair{"shortest", profile.shortest}, std::pair{"longest", profile.longest}}) {
            std::string& member = object.Member(name);
            member += length ? std::to_string(*length) : "null";
        }
    }
    object.Member("top") += '[';
    for (std::size_t i = 0; i < profile.top.size(); ++i) {
        out += i ? ",{\"value\":" : "{\"value\":";
        value(profile.top[i].value);
        out += ",\"count\":" + std::to_string(profile.top[i].count) + "}";
    }
    out += ']';
    // The bins are there only because RunProfile asks for histograms when the format is JSON. With
    // no bins the member is an empty array.
    if (records::IsNumberColumn(column) || records::IsDateColumn(column)) {
        object.Member("histogram") += '[';
        for (std::size_t i = 0; i < profile.histogram.size(); ++i) {
            const records::HistogramBin& bin = profile.histogram[i];
            out += i ? ",{\"from\":" : "{\"from\":";
            value(bin.from);
            out += ",\"to\":";
            value(bin.to);
            out += ",\"count\":" + std::to_string(bin.count) + "}";
        }
        out += ']';
    }
}

// A value as a person reads it in the table form.
std::string Shown(const CellValue& value, const TextDecoder& decoder) {
    // Blanks get a word of their own, since an empty text would be invisible in the listing.
    if (value.kind == CellValue::Kind::Null) {
        return "(blank)";
    }
    std::string text;
    if (value.kind == CellValue::Kind::DateTime) {
        AppendDateTimeText(text, value, ' ');
    } else {
        AppendValueText(text, value, decoder);
    }
    // The text is kept beside the mark so that the reader can see what could not be read.
    return value.kind == CellValue::Kind::Unreadable ? "(unreadable) " + text : text;
}

// The days, and time of day, from one date or date-time to another.
std::string Span(const CellValue& from, const CellValue& to) {
    const std::int64_t day = 86'400'000;
    // Whole days and times of day are combined into one count of milliseconds, so a later day with
    // an earlier hour comes out right. From January 1 at 18:00 to January 3 at 06:00 is
    // 172,800,000 + 21,600,000 - 64,800,000 = 129,600,000, shown as "1 day 12:00:00". The first
    // value must not be the later one.
    const std::int64_t span = (DaysSince1970(to.year, to.month, to.day) -
                               DaysSince1970(from.year, from.month, from.day)) *
                                  day +
                              to.milliseconds - from.milliseconds;
    std::string text = Grouped(span / day) + (span / day == 1 ? " day" : " days");
    // The time is added only between date-times, and only when the span is not a whole number of
    // days.
    if (from.kind == CellValue::Kind::DateTime && span % day) {
        char time[32];
        const std::int64_t ms = span % day;
        std::snprintf(time, sizeof time, " %02" PRId64 ":%02" PRId64 ":%02" PRId64, ms / 3'600'000,
                      ms / 60'000 % 60, ms / 1000 % 60);
        text += time;
    }
    return text;
}

void AppendProfileTable(std::string& out, const records::ColumnProfile& profile,
                        const TextDecoder& decoder) {
    const Column& column = *profile.column;
    // Put before the figures that become estimates when the profile is not exact: the distinct
    // count, the quartiles and the counts of the top values. The other figures are printed without
    // it.
    const std::string estimated = profile.exact ? "" : kEstimated;
    const auto line = [&out](const std::string& name, const std::string& value) {
        char heading[32];
        // Pads the name to 12 characters so that the values line up. The names passed in are short
        // literals that fit the buffer; a longer one would be cut.
        std::snprintf(heading, sizeof heading, "  %-12s ", name.c_str());
        out += heading + value + "\n";
    };
    out += decoder.ToUtf8(column.name) + " (" + std::string(1, column.type) + " " +
           std::to_string(column.length) +
           (column.decimals ? "," + std::to_string(column.decimals) : "") + ")\n";
    line("records", Grouped(profile.records));
    line("blanks", Grouped(profile.nulls));
    line("unreadable", Grouped(profile.unreadable));
    line("distinct", estimated + Grouped(profile.distinct));
    const bool dates = records::IsDateColumn(column);
    // The presence of min stands for both ends: max is read without a test of its own.
    if (profile.min) {
        line(dates ? "earliest" : "min", Shown(*profile.min, decoder));
        line(dates ? "latest" : "max", Shown(*profile.max, decoder));
        // A span is given only when both ends are dates or both are date-times, so a bare date is
        // never measured against a time of day.
        if (dates && profile.min->kind == profile.max->kind &&
            (profile.min->kind == CellValue::Kind::Date ||
             profile.min->kind == CellValue::Kind::DateTime)) {
            line("span", Span(*profile.min, *profile.max));
        }
    }
    // Without a number in the column these lines are left out, where the JSON form writes null.
    if (records::IsNumberColumn(column) && profile.numbers) {
        line("sum", DoubleText(profile.sum));
        line("mean", DoubleText(profile.mean));
        if (profile.numbers > 1) {
            line("stddev", DoubleText(profile.stddev));
        }
        line("q1", estimated + DoubleText(profile.q1));
        line("median", estimated + DoubleText(profile.median));
        line("q3", estimated + DoubleText(profile.q3));
    }
    // As with min and max, longest is taken to be there whenever shortest is.
    if (IsTextColumn(column) && profile.shortest) {
        line("shortest", Grouped(*profile.shortest) + " characters");
        line("longest", Grouped(*profile.longest) + " characters");
    }
    if (!profile.top.empty()) {
        out += "  most frequent\n";
    }
    for (const records::CountedValue& counted : profile.top) {
        // The share is taken of all the records counted in the profile, so the listed shares need
        // not add up to 100%.
        out += "    " + estimated + Grouped(counted.count) + "  " +
               Percent(counted.count, profile.records) + "  " + Shown(counted.value, decoder) +
               "\n";
    }
}

bool Finish(StandardOutput& output, std::string& out, Reporter& reporter) {
    // A failed write skips the flush, and either failure gives the same message. Output held in a
    // buffer may fail only at the flush, so success is not claimed before it.
    if (!output.WritePiece(out) || !output.Flush()) {
        reporter.ShowMessage(output.FailureMessage());
        return false;
    }
    return true;
}

}  // namespace

std::optional<std::string> CheckProfileOperands(const Invocation& invocation) {
    const std::optional<std::string> named = NamedColumn(invocation);
    if (!named) {
        return std::nullopt;
    }
    // A table that does not open is the command's failure, told when it runs.
    Result<Table> opened = Table::Open(TablePath(invocation));
    if (!opened) {
        return std::nullopt;
    }
    // No reporter is passed, so choosing the code page says nothing here; Profile passes one when
    // the command runs.
    const TextDecoder decoder(TextsCodePage(invocation.options, *opened, nullptr));
    std::vector<const Column*> columns;
    if (const std::optional<std::string> why = ChooseColumns(*opened, decoder, named, columns)) {
        // Names the operand or option at fault, as in "values CITY: the table has no field CITY
        // (its fields: ID, NAME)".
        return (invocation.command == "values" ? "values " : "--column ") + *named + ": " + *why;
    }
    return std::nullopt;
}

bool RunProfile(const Invocation& invocation, Grid&, Reporter& reporter) {
    Profiled profiled;
    records::ProfileRequest request;
    request.top = static_cast<std::size_t>(invocation.options.top.value_or(kDefaultTop));
    // Bins are asked for only where they are shown, as the table form has no place for them.
    request.histograms = invocation.options.format.value_or("table") == "json";
    const std::optional<records::Profiles> profiles =
        Profile(invocation, reporter, profiled, request);
    if (!profiles) {
        return false;
    }
    const TextDecoder decoder(*profiled.codePage);
    const bool json = invocation.options.format.value_or("table") == "json";
    // The whole text is gathered before anything is written, so a command that fails while
    // profiling leaves standard output empty.
    std::string out;
    if (json) {
        out += '[';
    }
    for (std::size_t i = 0; i < profiles->columns.size(); ++i) {
        if (json) {
            // The line break comes before each object and the comma only from the second on, which
            // gives a valid array with one column to a line.
            out += i ? ",\n" : "\n";
            AppendProfileJson(out, profiles->columns[i], decoder);
        } else {
            out += i ? "\n" : "";
            AppendProfileTable(out, profiles->columns[i], decoder);
        }
    }
    if (json) {
        out += "\n]\n";
    }
    StandardOutput output;
    return Finish(output, out, reporter);
}

bool RunValues(const Invocation& invocation, Grid&, Reporter& reporter) {
    Profiled profiled;
    // Declared ahead of the profiling because the write callback sends rows to it while Profile
    // runs.
    StandardOutput output;
    std::string out;
    const std::string format = invocation.options.format.value_or("table");
    if (format == "csv") {
        // The first three bytes are the UTF-8 byte order mark. JSON lines get no heading, as each
        // line names its own members.
        out += "\xEF\xBB\xBFvalue,count,share\r\n";
    } else if (format == "table") {
        out += "count\tshare\tvalue\n";
    }
    // The rows are made on several threads and written as they come, in the
    // values' order.
    records::ProfileRequest request;
    // Without --top the largest size stands for no limit, so every distinct value is listed.
    request.top = invocation.options.top ? static_cast<std::size_t>(*invocation.options.top)
                                         : std::numeric_limits<std::size_t>::max();
    // Blanks are counted as a value here, so they get a row with their own count and share.
    request.nullsAmongTop = true;
    request.row = [&profiled, &format](const records::ColumnProfile& profile,
                                       const records::CountedValue& counted, std::string& row) {
        // One buffer for each thread, as several run this callback at once; a shared one would mix
        // their texts. It also keeps its capacity from row to row.
        thread_local std::string text;
        // Read through profiled at call time, since Profile creates the decoder only after this
        // callback has been set up.
        const TextDecoder& decoder = *profiled.decoder;
        // A fraction from 0 to 1 for the CSV and JSON forms, where the table form shows a
        // percentage: 1 of 8 is 0.125 here and "12.5%" there.
        const double share =
            profile.records ? static_cast<double>(counted.count) / profile.records : 0;
        if (format == "csv") {
            // AppendValueText adds to what is there, so the text of the previous row has to go
            // first.
            text.clear();
            AppendValueText(text, counted.value, decoder);
            writers::AppendCsvItem(row, text);
            row += ',';
            AppendInteger(row, counted.count);
            row += ',';
            AppendDoubleText(row, share);
            row += "\r\n";
        } else if (format == "jsonl") {
            row += "{\"value\":";
            writers::AppendJsonValue(row, counted.value, decoder, text);
            row += ",\"count\":";
            AppendInteger(row, counted.count);
            row += ",\"share\":";
            AppendDoubleText(row, share);
            // The exact member appears only when the counts are estimates; a line without it is
            // exact.
            row += profile.exact ? "}\n" : ",\"exact\":false}\n";
        } else {
            row += profile.exact ? "" : kEstimated;
            row += Grouped(counted.count);
            row += '\t';
            row += Percent(counted.count, profile.records);
            row += '\t';
            row += Shown(counted.value, decoder);
            row += '\n';
        }
    };
    request.write = [&](std::string& rows) {
        // The heading waits in out and goes ahead of the first rows. This relies on WritePiece
        // emptying the string it is given, or the heading would be repeated before each batch.
        return output.WritePiece(out) && output.WritePiece(rows);
    };
    const std::optional<records::Profiles> profiles =
        Profile(invocation, reporter, profiled, std::move(request));
    if (!profiles) {
        return false;
    }
    // A named column leaves exactly one profile, so front() is the column asked for.
    const records::ColumnProfile& profile = profiles->columns.front();
    if (!profile.exact) {
        // The bound is the records divided by one more than the number of values kept, rounded
        // down. Were 999 kept, a table of 1,000,000 records would have counts at most 1,000 too
        // low.
        reporter.ShowMessage(
            "tabulon-cli: values: the values did not fit the memory budget (--budget): these are "
            "the most frequent, their counts estimated (each at most " +
            Grouped(profile.records /
                    static_cast<std::int64_t>(records::FrequentValues::kKept + 1)) +
            " below the true count).");
    }
    // If no rows were written, the heading is still in out and is printed now, so an empty table
    // gives a heading alone in the forms that have one.
    return Finish(output, out, reporter);
}

}  // namespace tabulon
