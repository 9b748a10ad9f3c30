#pragma once

#include <QTextBrowser>

namespace tabulon::browse {

// The record's form, laid out as a table of name, type and value. A screen
// reader reads it line by line as "NAME, TYPE, value": Qt would hand it the
// document's table with frame marks between the cells and no break between
// the rows.
class RecordForm : public QTextBrowser {
    Q_OBJECT

public:
    explicit RecordForm(QWidget* parent = nullptr);

    // One line for each paragraph and each row of a table, a row's cells
    // apart by ", ", line breaks within a cell kept.
    QString ReadableText() const;

    // text with a place to wrap in every run of many characters without a
    // space: the layout of a long unbroken run (a key, an encoded file) takes
    // seconds. The form leaves those places out of what it gives to copy
    // and to read.
    static QString Wrappable(const QString& text);

protected:
    QMimeData* createMimeDataFromSelection() const override;
};

}  // namespace tabulon::browse
