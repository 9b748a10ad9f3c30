/*
 * Plays a screen reader inside the test process, asking for values only to exercise the code that
 * answers and dropping the results. ReadWhatIsAnnounced takes an event's object, reads it and the
 * names of its first children, then looks for a table in the object or its parent and reads some
 * of its rows through ReadRows, which hands cells to ReadObject. Children, rows and characters are
 * read up to fixed caps.
 */
#include "ScreenReader.h"

#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>
#include <gtest/gtest.h>

#include <QAccessible>
#include <algorithm>

namespace tabulon::test {
namespace {

// A reader looks at what is on screen, not at a million rows.
constexpr int kChildrenRead = 64;
constexpr int kRowsRead = 32;

void ReadObject(QAccessibleInterface& object) {
    (void)object.text(QAccessible::Name);
    (void)object.text(QAccessible::Description);
    (void)object.text(QAccessible::Value);
    (void)object.role();
    (void)object.state();
    (void)object.rect();
    if (QAccessibleTextInterface* text = object.textInterface()) {
        (void)text->text(0, std::min(text->characterCount(), 4096));
        (void)text->cursorPosition();
    }
    if (QAccessibleValueInterface* value = object.valueInterface()) {
        (void)value->currentValue();
    }
}

void ReadRows(QAccessibleTableInterface& table, int first, int last) {
    const int rows = table.rowCount();
    const int columns = std::min(table.columnCount(), kChildrenRead);
    // Clamped to the rows the table has now: a range of -1 to -1 reads none, and one running past
    // the end stops at the last row.
    for (int row = std::max(first, 0); row <= std::min(last, rows - 1); ++row) {
        (void)table.rowDescription(row);
        for (int column = 0; column < columns; ++column) {
            if (QAccessibleInterface* cell = table.cellAt(row, column)) {
                ReadObject(*cell);
            }
        }
    }
    for (QAccessibleInterface* cell : table.selectedCells()) {
        (void)cell->text(QAccessible::Name);
    }
}

}  // namespace

void SetScreenReaderActive(bool active) {
    QPlatformAccessibility* accessibility =
        QGuiApplicationPrivate::platformIntegration()->accessibility();
    // A platform without accessibility fails here, before the pointer is used.
    ASSERT_NE(accessibility, nullptr);
    accessibility->setActive(active);
    QAccessible::setActive(active);
    ASSERT_EQ(QAccessible::isActive(), active);
}

void ReadWhatIsAnnounced(QAccessibleEvent* event) {
    QAccessibleInterface* object = event->accessibleInterface();
    if (!object || !object->isValid()) {
        return;
    }
    ReadObject(*object);
    const int children = std::min(object->childCount(), kChildrenRead);
    for (int index = 0; index < children; ++index) {
        if (QAccessibleInterface* child = object->child(index)) {
            (void)child->text(QAccessible::Name);
        }
    }
    // A cell's event finds its table one level up.
    QAccessibleInterface* tableObject = object->tableInterface() ? object : object->parent();
    QAccessibleTableInterface* table = tableObject ? tableObject->tableInterface() : nullptr;
    if (!table) {
        return;
    }
    if (event->type() == QAccessible::TableModelChanged) {
        // The type check above is what makes this cast valid.
        const auto* change = static_cast<QAccessibleTableModelChangeEvent*>(event);
        // Both ends count, so a change to rows 100 to 5000 reads 100 to 132.
        ReadRows(*table, change->firstRow(),
                 std::min(change->lastRow(), change->firstRow() + kRowsRead));
    } else {
        ReadRows(*table, 0, kRowsRead - 1);
    }
}

}  // namespace tabulon::test
