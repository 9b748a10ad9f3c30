/*
 * Renders one record of a table as an HTML table in a text view. ShowRecord keeps the record
 * number and the decoder, and Refresh builds the page from them: it reads the record's bytes,
 * decodes them field by field, and has ValueHtml turn the values into markup. Toggling the check
 * box runs Refresh again with what was kept. FittingWidth measures the same names and types, split
 * by Describe, that Refresh lays out, so a change to the layout of one concerns the other.
 */
#include "RecordDetails.h"

#include <QCheckBox>
#include <QScrollBar>
#include <QStyle>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "BrowseModel.h"
#include "RecordForm.h"
#include "table/Table.h"
#include "table/ValueText.h"

namespace tabulon::browse {

namespace {

// Of a memo, the pane shows this many bytes at the most: a memo of megabytes
// would take the text layout minutes and gigabytes, on every move.
constexpr std::size_t kShownMemoBytes = 64 << 10;

// A value's room in the pane, in characters, however short or long its field.
constexpr int kFewestValueChars = 12;
constexpr int kMostValueChars = 24;
// Around each of a row's three cells: their padding, and the spacing between.
constexpr int kCellRoom = 2 * 2 + 2;

// A field's name and type, as the pane shows them side by side.
struct NameAndType {
    QString name;
    QString type;
};

// Splits DescribeColumn's text at its first ": ", which goes to neither part: with the colon at 4,
// the name is characters 0 to 3 and the type starts at 6.
NameAndType Describe(const Column& column, const TextDecoder& decoder) {
    const QString described = DescribeColumn(column, decoder);
    const qsizetype colon = described.indexOf(QStringLiteral(": "));
    return {described.left(colon), described.mid(colon + 2)};
}

QString Hex(std::string_view bytes) {
    return QString::fromLatin1(
               QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())).toHex(' '))
        .toUpper();
}

QString ValueHtml(const CellValue& value, const TextDecoder& decoder) {
    std::string text;
    switch (value.kind) {
        case CellValue::Kind::Null: return QStringLiteral("<i>null</i>");
        case CellValue::Kind::Binary:
            return QStringLiteral("<i>binary, %1 bytes</i>").arg(value.text.size());
        case CellValue::Kind::Unreadable:
            decoder.AppendUtf8(value.text, text);
            return QStringLiteral("<span style=\"color:#B03A00\">%1</span> <i>(unreadable: %2)</i>")
                .arg(RecordForm::Wrappable(QString::fromStdString(text)).toHtmlEscaped(),
                     QString::fromUtf8(value.why).toHtmlEscaped());
        case CellValue::Kind::DateTime:
            AppendDateTimeText(text, value, ' ');
            return QString::fromStdString(text);
        default:
            AppendValueText(text, value, decoder);
            // The order matters: a wrap place put in after escaping could split an escaped
            // character, and line breaks turned into tags before it would show as text.
            return RecordForm::Wrappable(QString::fromStdString(text))
                       .toHtmlEscaped()
                       .replace(QLatin1Char('\n'), QStringLiteral("<br>")) +
                   (value.cut ? QStringLiteral("\u2026 <i>(the memo goes on: its first %1 KiB "
                                               "are shown)</i>")
                                    .arg(kShownMemoBytes >> 10)
                              : QString());
    }
}

}  // namespace

RecordDetails::RecordDetails(std::shared_ptr<const Table> table, QWidget* parent)
    : QWidget(parent),
      m_table(std::move(table)),
      m_showBytes(new QCheckBox(QStringLiteral("Show &bytes"))),
      m_form(new RecordForm) {
    setObjectName(QStringLiteral("recordDetails"));
    setAccessibleName(QStringLiteral("Record details"));
    m_form->setAccessibleName(QStringLiteral("Record details form"));
    // A click on a link must not load its target in place of the record.
    m_form->setOpenLinks(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_form);
    layout->addWidget(m_showBytes);
    connect(m_showBytes, &QCheckBox::toggled, this, &RecordDetails::Refresh);
}

// The decoder is kept by address and used again when the check box is toggled, so it must live
// until another one is given.
void RecordDetails::ShowRecord(std::int64_t record, const TextDecoder& decoder) {
    m_record = record;
    m_decoder = &decoder;
    Refresh();
}

int RecordDetails::FittingWidth(const TextDecoder& decoder) const {
    QFont bold = m_form->font();
    bold.setBold(true);
    const QFontMetrics names(bold);
    const QFontMetrics texts(m_form->font());
    int name = 0;
    int type = 0;
    int valueChars = kFewestValueChars;
    for (const Column& column : m_table->Columns()) {
        if (column.hidden) {
            continue;
        }
        const NameAndType described = Describe(column, decoder);
        name = std::max(name, names.horizontalAdvance(described.name));
        type = std::max(type, texts.horizontalAdvance(described.type));
        // Fields of 5, 18 and 200 characters ask for 12, 18 and 24. The minimum is taken unsigned,
        // before the cast, so a huge length cannot turn negative.
        valueChars = std::max(
            valueChars, static_cast<int>(std::min<std::uint32_t>(column.length, kMostValueChars)));
    }
    const int value = texts.horizontalAdvance(QLatin1Char('0')) * valueChars;
    // The scroll bar's width is counted even where the form needs none, so that its appearing
    // takes no room from the values.
    const int form = name + type + value + 3 * kCellRoom +
                     2 * static_cast<int>(m_form->document()->documentMargin()) +
                     2 * m_form->frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int heading = names.horizontalAdvance(QStringLiteral("Record 0000000000 (deleted)"));
    const QMargins margins = layout()->contentsMargins();
    return std::max({form, heading, m_showBytes->sizeHint().width()}) + margins.left() +
           margins.right();
}

void RecordDetails::Refresh() {
    std::vector<char> buffer;
    // Nothing is read before the first ShowRecord or for a negative number; both end in the same
    // notice as a record the table does not give.
    const std::optional<std::string_view> bytes =
        m_decoder && m_record >= 0 ? m_table->RecordAt(m_record, buffer) : std::nullopt;
    if (!bytes) {
        m_form->setHtml(QStringLiteral("<p><i>No record</i></p>"));
        return;
    }
    const bool showBytes = m_showBytes->isChecked();
    QString html = QStringLiteral("<p><b>Record %1</b>%2</p><table cellpadding=\"2\">")
                       .arg(m_record)
                       .arg((*bytes)[0] == '*' ? QStringLiteral(" (deleted)") : QString());
    // A copy, so the memo limit set on it holds for this pane and leaves the table's own settings
    // alone.
    DecodeContext context = m_table->Decoding();
    context.memoBytes = kShownMemoBytes;
    for (const Column& column : m_table->Columns()) {
        if (column.hidden) {
            continue;
        }
        const NameAndType described = Describe(column, *m_decoder);
        // One arg call fills all three places in a single pass; with chained calls, a "%2" within
        // a field's name would be replaced by the type.
        html += QStringLiteral(
                    "<tr><td valign=\"top\" nowrap><b>%1</b></td><td valign=\"top\" nowrap>%2</td>"
                    "<td valign=\"top\">%3</td></tr>")
                    .arg(described.name.toHtmlEscaped(), described.type,
                         ValueHtml(DecodeField(column, *bytes, context), *m_decoder));
        if (showBytes) {
            html += QStringLiteral("<tr><td></td><td></td><td><tt>%1</tt></td></tr>")
                        .arg(Hex(bytes->substr(column.offset, column.stored)));
        }
    }
    html += QStringLiteral("</table>");
    // setHtml goes back to the top. Restoring the position keeps the same part of the form in view
    // from record to record; the scroll bar limits it to its range if the new form is shorter.
    const int scrolled = m_form->verticalScrollBar()->value();
    m_form->setHtml(html);
    m_form->verticalScrollBar()->setValue(scrolled);
}

}  // namespace tabulon::browse
