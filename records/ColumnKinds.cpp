/*
 * Classifies columns by their type letter, and B by its length too. Column profiles give a
 * histogram only to columns that one of these tests accepts.
 */
#include "ColumnKinds.h"

namespace tabulon::records {

bool IsNumberColumn(const Column& column) {
    switch (column.type) {
        case 'N':
        case 'F':
        case 'I':
        case '+':
        case 'Y':
        case 'O': return true;
        case 'B': return column.length == 8;
        default: return false;
    }
}

bool IsDateColumn(const Column& column) {
    return column.type == 'D' || column.type == 'T' || column.type == '@';
}

}  // namespace tabulon::records
