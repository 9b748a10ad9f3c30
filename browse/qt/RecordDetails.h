#pragma once

#include <QWidget>
#include <cstdint>
#include <memory>

class QCheckBox;
class QTextBrowser;

namespace tabulon {
class Table;
class TextDecoder;
}  // namespace tabulon

namespace tabulon::browse {

// The current record as a form: one line per field with its name, type and
// value, memo text whole and wrapped; "Show bytes" adds each field's bytes in
// hexadecimal.
class RecordDetails : public QWidget {
    Q_OBJECT

public:
    explicit RecordDetails(std::shared_ptr<const Table> table, QWidget* parent = nullptr);

    void ShowRecord(std::int64_t record, const TextDecoder& decoder);
    // The table read again from its file: records are read from it from the
    // next ShowRecord on.
    void UseTable(std::shared_ptr<const Table> table) { m_table = std::move(table); }
    // Wide enough for the longest field name and type, and a value of up to a
    // few dozen characters beside them; longer values wrap.
    int FittingWidth(const TextDecoder& decoder) const;
    QCheckBox* ShowBytes() const { return m_showBytes; }
    QTextBrowser* Form() const { return m_form; }

private:
    void Refresh();

    std::shared_ptr<const Table> m_table;
    const TextDecoder* m_decoder = nullptr;
    std::int64_t m_record = -1;
    QCheckBox* m_showBytes;
    QTextBrowser* m_form;
};

}  // namespace tabulon::browse
