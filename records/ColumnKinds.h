#pragma once

#include "table/Column.h"

namespace tabulon::records {

// Columns of numbers: N, F, I, +, Y, O, and B when it is eight bytes long,
// as Visual FoxPro's doubles are (other programs' B is a ten-digit memo block
// number).
bool IsNumberColumn(const Column& column);

// Columns of dates (D) and date-times (T, @).
bool IsDateColumn(const Column& column);

}  // namespace tabulon::records
