/*
 * Turns one decoded field value into the short text a table cell shows, with the value's kind and
 * reason carried along beside it. ToDisplayCell picks the form by kind, and FirstLine cuts the
 * texts of type M columns to one line.
 */
#include "DisplayCell.h"

#include "ValueText.h"

namespace tabulon::browse {

namespace {

const char kCheckMark[] = "\u2713";
const char kCross[] = "\u2717";
const char kEllipsis[] = "\u2026";

// The first line of a text; the rest is for the detail pane.
std::string FirstLine(std::string text) {
    const std::size_t end = text.find_first_of("\r\n");
    if (end == std::string::npos) {
        return text;
    }
    // Line ends with nothing after them add no ellipsis: "a\r\n" gives "a", while "a\r\nb" gives
    // "a" and the ellipsis.
    const bool more = text.find_first_not_of("\r\n", end) != std::string::npos;
    text.resize(end);
    if (more) {
        text += kEllipsis;
    }
    return text;
}

}  // namespace

DisplayCell ToDisplayCell(const CellValue& value, const Column& column,
                          const TextDecoder& decoder) {
    DisplayCell cell;
    cell.kind = value.kind;
    cell.why = value.why;
    switch (value.kind) {
        // Null leaves the text empty, so its kind alone tells it from a blank text.
        case CellValue::Kind::Null: break;
        case CellValue::Kind::Logical: cell.text = value.logical ? kCheckMark : kCross; break;
        case CellValue::Kind::DateTime:
            AppendDateTimeText(cell.text, value, ' ');
            cell.text.resize(19);  // to the second, as the column has room for
            break;
        case CellValue::Kind::Binary:
            cell.text = "(binary, " + std::to_string(value.text.size()) + " bytes)";
            break;
        case CellValue::Kind::Text:
            decoder.AppendUtf8(value.text, cell.text);
            if (column.type == 'M') {
                cell.text = FirstLine(std::move(cell.text));
            }
            break;
        default: AppendValueText(cell.text, value, decoder); break;
    }
    return cell;
}

}  // namespace tabulon::browse
