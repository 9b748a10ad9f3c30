/*
 * Holds the main window's key combinations, each paired with a command id from resource.h, in one
 * table built on the first call and shared by all callers.
 */
#include "Accelerators.h"

#include "resource.h"

namespace tabulon::res {

const std::vector<Accelerator>& MainFrameAccelerators() {
    // Undo, cut, copy and paste each stand here twice, under two combinations, so a search by id
    // must not stop at the first.
    static const std::vector<Accelerator> table = {
        {Qt::CTRL | Qt::Key_N, ID_FILE_NEW},         {Qt::CTRL | Qt::Key_O, ID_FILE_OPEN},
        {Qt::CTRL | Qt::Key_S, ID_FILE_SAVE},        {Qt::CTRL | Qt::Key_Z, ID_EDIT_UNDO},
        {Qt::CTRL | Qt::Key_X, ID_EDIT_CUT},         {Qt::CTRL | Qt::Key_C, ID_EDIT_COPY},
        {Qt::CTRL | Qt::Key_V, ID_EDIT_PASTE},       {Qt::ALT | Qt::Key_Backspace, ID_EDIT_UNDO},
        {Qt::SHIFT | Qt::Key_Delete, ID_EDIT_CUT},   {Qt::CTRL | Qt::Key_Insert, ID_EDIT_COPY},
        {Qt::SHIFT | Qt::Key_Insert, ID_EDIT_PASTE}, {QKeyCombination(Qt::Key_F6), ID_NEXT_PANE},
        {Qt::SHIFT | Qt::Key_F6, ID_PREV_PANE},      {Qt::CTRL | Qt::Key_B, ID_TABLE_BROWSE},
        {Qt::CTRL | Qt::Key_E, ID_TABLE_SQL},
    };
    return table;
}

}  // namespace tabulon::res
