#include "RecordForm.h"

#include <QAccessibleWidget>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextTable>
#include <algorithm>

namespace tabulon::browse {

namespace {

// A place to wrap that shows nothing.
constexpr QChar kWrapPlace(0x200B);
// A run this long without a space gets a place to wrap.
constexpr int kLongestRun = 100;

QString WithoutWrapPlaces(QString text) {
    return text.remove(kWrapPlace);
}

// The form to assistive technology: the widget as Qt gives it, with its text
// as ReadableText. A read-only form has no selection a reader could change.
class ReadableForm : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ReadableForm(RecordForm* form) : QAccessibleWidget(form, QAccessible::StaticText) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        state.multiLine = true;
        return state;
    }

    QString text(int start, int end) const override {
        const QString all = Text();
        start = std::clamp(start, 0, static_cast<int>(all.size()));
        end = end < 0 ? static_cast<int>(all.size())
                      : std::clamp(end, start, static_cast<int>(all.size()));
        return all.mid(start, end - start);
    }
    QString text(QAccessible::Text kind) const override { return QAccessibleWidget::text(kind); }
    int characterCount() const override { return static_cast<int>(Text().size()); }
    int cursorPosition() const override { return std::min(m_cursor, characterCount()); }
    void setCursorPosition(int position) override { m_cursor = std::max(position, 0); }

    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    // The form's lines are not the document's, so no place on screen is
    // claimed for a character.
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* start, int* end) const override {
        *start = *end = offset;
        return {};
    }

private:
    QString Text() const { return static_cast<RecordForm*>(widget())->ReadableText(); }

    int m_cursor = 0;
};

QAccessibleInterface* ReadableFormFactory(const QString& className, QObject* object) {
    if (className == QLatin1String(RecordForm::staticMetaObject.className())) {
        if (auto* form = qobject_cast<RecordForm*>(object)) {
            return new ReadableForm(form);
        }
    }
    return nullptr;
}

// A cell's text, its line breaks as a reader's.
QString BlockText(const QTextBlock& block) {
    return WithoutWrapPlaces(block.text()).replace(QChar::LineSeparator, QLatin1Char('\n'));
}

}  // namespace

RecordForm::RecordForm(QWidget* parent) : QTextBrowser(parent) {
    static const bool installed = (QAccessible::installFactory(ReadableFormFactory), true);
    (void)installed;
}

QString RecordForm::Wrappable(const QString& text) {
    QString wrappable;
    wrappable.reserve(text.size() + text.size() / kLongestRun);
    int run = 0;
    for (const QChar c : text) {
        if (c.isSpace()) {
            run = 0;
        } else if (run >= kLongestRun && !c.isLowSurrogate() && !c.isMark()) {
            // Never between the halves of a character or before its accent.
            wrappable += kWrapPlace;
            run = 0;
        }
        wrappable += c;
        ++run;
    }
    return wrappable;
}

QMimeData* RecordForm::createMimeDataFromSelection() const {
    auto* data = new QMimeData;
    data->setText(WithoutWrapPlaces(textCursor().selection().toPlainText()));
    return data;
}

QString RecordForm::ReadableText() const {
    QStringList lines;
    const QTextTable* rowTable = nullptr;
    int row = -1;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        const QTextTable* table = QTextCursor(block).currentTable();
        if (!table) {
            rowTable = nullptr;
            lines.append(BlockText(block));
            continue;
        }
        const QTextTableCell cell = table->cellAt(block.position());
        const QString text = BlockText(block);
        if (table != rowTable || cell.row() != row) {
            rowTable = table;
            row = cell.row();
            lines.append(text);
        } else if (!text.isEmpty()) {
            lines.last() += (lines.last().isEmpty() ? QString() : QStringLiteral(", ")) + text;
        }
    }
    // The document closes with an empty paragraph after its table.
    while (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast();
    }
    return lines.join(QLatin1Char('\n'));
}

}  // namespace tabulon::browse
