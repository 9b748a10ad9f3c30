/*
 * Looks up the program's texts by id and splits a command's text into its status prompt and its
 * tooltip. LoadString finds the whole text, first among the recent-file ids and then in the table;
 * StatusPrompt and ToolTipText both go through Parts, which cuts that text at its line feeds. An
 * unknown id gives empty texts throughout.
 */
#include "StringTable.h"

#include <QStringList>
#include <map>

#include "resource.h"

namespace tabulon::res {

namespace {

const std::map<unsigned, const char*>& Strings() {
    // Built on the first call. An id may stand here only once: a map keeps the first of two
    // entries and drops the other without a word.
    static const std::map<unsigned, const char*> strings = {
        {IDR_MAINFRAME, "\nTabulon\nTabulon\n\n\nTabulon.Document\nTabulon Document"},
        {ID_OPEN_TABLE, "Open a dBase file\nOpen a dBase file"},
        {ID_TABLE_INFO, "Display Table Info\nDisplay Table Info"},
        {ID_COLUMN_DEFINITIONS, "Display Columns definitions\nDisplay Columns definitions"},
        {ID_TABLE_DATA, "Display dBase table data\nDisplay dBase table data"},
        {ID_GOTO_RECORD, "Goto a record\nGoto a record"},
        {ID_EXPORT, "Export data to Html/Excel\nExport data to Html/Excel"},
        {ID_SHOW_HELP, "Display Help Screen\nDisplay Help Screen"},
        {ID_QUERY, "Query based on any column\nQuery based on any column"},
        {ID_TABLE_BROWSE, "Browse every record of the table in a window of its own\nBrowse"},
        {ID_TABLE_SQL, "Query the tables of the table's folder in SQL\nSQL Query"},
        {IDS_APP_TITLE, "Tabulon"},
        {IDS_IDLE_MESSAGE, "Ready"},
        {ID_FILE_NEW, "Create a new document\nNew"},
        {ID_FILE_OPEN, "Open an existing document\nOpen"},
        {ID_FILE_CLOSE, "Close the active document\nClose"},
        {ID_FILE_SAVE, "Save the active document\nSave"},
        {ID_FILE_SAVE_AS, "Save the active document with a new name\nSave As"},
        {ID_EDIT_CLEAR, "Erase the selection\nErase"},
        {ID_EDIT_CLEAR_ALL, "Erase everything\nErase All"},
        {ID_EDIT_COPY, "Copy the selection and put it on the Clipboard"},
        {ID_EDIT_CUT, "Cut the selection and put it on the Clipboard"},
        {ID_EDIT_FIND, "Find the specified text\nFind"},
        {ID_EDIT_PASTE, "Insert Clipboard contents"},
        {ID_EDIT_REPEAT, "Repeat the last action\nRepeat"},
        {ID_EDIT_REPLACE, "Replace specific text with different text\nReplace"},
        {ID_EDIT_SELECT_ALL, "Select the entire document\nSelect All"},
        {ID_EDIT_UNDO, "Undo the last action"},
        {ID_EDIT_REDO, "Redo the previously undone action\nRedo"},
        {ID_WINDOW_SPLIT, "Split the active window into panes\nSplit"},
        {ID_APP_ABOUT, "Display program information, version number and copyright\nAbout"},
        {ID_APP_EXIT, "Quit the application; prompts to save documents\nExit"},
        {ID_NEXT_PANE, "Switch to the next window pane\nNext Pane"},
        {ID_PREV_PANE, "Switch back to the previous window pane\nPrevious Pane"},
        {ID_INDICATOR_EXT, "EXT"},
        {ID_INDICATOR_CAPS, "CAP"},
        {ID_INDICATOR_NUM, "NUM"},
        {ID_INDICATOR_SCRL, "SCRL"},
        {ID_INDICATOR_OVR, "OVR"},
        {ID_INDICATOR_REC, "REC"},
        {ID_VIEW_TOOLBAR, "Show or hide the toolbar"},
        {ID_VIEW_STATUS_BAR, "Show or hide the status bar"},
        {IDS_SC_SIZE, "Change the window size"},
        {IDS_SC_MOVE, "Change the window position"},
        {IDS_SC_MINIMIZE, "Reduce the window to an icon"},
        {IDS_SC_MAXIMIZE, "Enlarge the window to full size"},
        {IDS_SC_NEXTWINDOW, "Switch to the next document window"},
        {IDS_SC_PREVWINDOW, "Switch to the previous document window"},
        {IDS_SC_CLOSE, "Close the active window and prompts to save the documents"},
        {IDS_SC_RESTORE, "Restore the window to normal size"},
        {IDS_SC_TASKLIST, "Activate Task List"},
    };
    return strings;
}

// Has no line feed, so recent files get a status prompt but no tooltip.
constexpr const char* kRecentFilePrompt = "Open this document";

// Always gives at least one part: splitting an empty text yields a list with one empty text. For
// ID_FILE_NEW the parts are "Create a new document" and "New".
QStringList Parts(unsigned id) {
    return LoadString(id).split(QLatin1Char('\n'));
}

}  // namespace

QString LoadString(unsigned id) {
    // The 16 recent-file ids, 57616 to 57631, share one prompt and have no entries in the table,
    // so they are caught before the search.
    if (id >= ID_FILE_MRU_FIRST && id <= ID_FILE_MRU_LAST) {
        return QString::fromLatin1(kRecentFilePrompt);
    }
    auto found = Strings().find(id);
    // Each byte becomes one character, so a table text with letters beyond Latin-1 would come out
    // wrong.
    return found == Strings().end() ? QString() : QString::fromLatin1(found->second);
}

// A text that begins with a line feed, as that of IDR_MAINFRAME does, has an empty prompt.
QString StatusPrompt(unsigned id) {
    return Parts(id).value(0);
}

// value() gives an empty text when there is no such part, where at() would require one:
// ID_EDIT_COPY has only a prompt, so its tooltip is empty.
QString ToolTipText(unsigned id) {
    return Parts(id).value(1);
}

}  // namespace tabulon::res
