#pragma once

// Resource, control and command ids of the desktop program. The numbers are
// fixed: the string table, the menu, the accelerators and the toolbar are all
// keyed by them, and the two bars' control ids double as the View commands.
namespace tabulon::res {

// Dialog templates and the main frame's shared resource id (menu, accelerator
// table, toolbar, toolbar bitmap, icon and the document template string).
constexpr unsigned IDD_ABOUTBOX = 100;
constexpr unsigned IDR_MAINFRAME = 128;
constexpr unsigned IDD_GOTO = 130;
constexpr unsigned IDD_EXPORT = 131;
constexpr unsigned IDD_HELP = 134;
constexpr unsigned IDD_QUERY = 135;

// Dialog buttons.
constexpr unsigned IDOK = 1;
constexpr unsigned IDCANCEL = 2;

// Controls of the Goto, Export and Query dialogs.
constexpr unsigned IDC_GOTO_RECORD = 1000;
constexpr unsigned IDC_EXPORT_FILE_NAME = 1001;
constexpr unsigned IDC_EXPORT_ALL_ROWS = 1002;
constexpr unsigned IDC_EXPORT_ROW_COUNT = 1003;
constexpr unsigned IDC_EXPORT_ROWS_CONTAINING = 1004;
constexpr unsigned IDC_EXPORT_HTML = 1005;
constexpr unsigned IDC_EXPORT_EXCEL = 1006;
constexpr unsigned IDC_EXPORT_CSV = 1007;
constexpr unsigned IDC_EXPORT_BROWSE = 1008;
constexpr unsigned IDC_QUERY_CRITERIA = 1010;

// The program's own commands; 32771 is also the path box's control id.
constexpr unsigned IDC_PATH_BOX = 32771;
constexpr unsigned ID_OPEN_TABLE = 32772;
constexpr unsigned ID_TABLE_INFO = 32773;
constexpr unsigned ID_COLUMN_DEFINITIONS = 32774;
constexpr unsigned ID_TABLE_DATA = 32775;
constexpr unsigned ID_GOTO_RECORD = 32776;
constexpr unsigned ID_EXPORT = 32777;
constexpr unsigned ID_SHOW_HELP = 32778;
constexpr unsigned ID_PRINT_BUTTON = 32779;
constexpr unsigned ID_QUERY = 32780;
// The browse window, beside the classic commands.
constexpr unsigned ID_TABLE_BROWSE = 32781;
constexpr unsigned ID_TABLE_SQL = 32782;

// Strings of the framework layer.
constexpr unsigned IDS_APP_TITLE = 57344;
constexpr unsigned IDS_IDLE_MESSAGE = 57345;

// Framework commands.
constexpr unsigned ID_FILE_NEW = 57600;
constexpr unsigned ID_FILE_OPEN = 57601;
constexpr unsigned ID_FILE_CLOSE = 57602;
constexpr unsigned ID_FILE_SAVE = 57603;
constexpr unsigned ID_FILE_SAVE_AS = 57604;
constexpr unsigned ID_FILE_MRU_FIRST = 57616;
constexpr unsigned ID_FILE_MRU_LAST = 57631;
constexpr unsigned ID_EDIT_CLEAR = 57632;
constexpr unsigned ID_EDIT_CLEAR_ALL = 57633;
constexpr unsigned ID_EDIT_COPY = 57634;
constexpr unsigned ID_EDIT_CUT = 57635;
constexpr unsigned ID_EDIT_FIND = 57636;
constexpr unsigned ID_EDIT_PASTE = 57637;
constexpr unsigned ID_EDIT_REPEAT = 57640;
constexpr unsigned ID_EDIT_REPLACE = 57641;
constexpr unsigned ID_EDIT_SELECT_ALL = 57642;
constexpr unsigned ID_EDIT_UNDO = 57643;
constexpr unsigned ID_EDIT_REDO = 57644;
constexpr unsigned ID_WINDOW_SPLIT = 57653;
constexpr unsigned ID_APP_ABOUT = 57664;
constexpr unsigned ID_APP_EXIT = 57665;
constexpr unsigned ID_NEXT_PANE = 57680;
constexpr unsigned ID_PREV_PANE = 57681;

// Status bar indicators.
constexpr unsigned ID_INDICATOR_EXT = 59136;
constexpr unsigned ID_INDICATOR_CAPS = 59137;
constexpr unsigned ID_INDICATOR_NUM = 59138;
constexpr unsigned ID_INDICATOR_SCRL = 59139;
constexpr unsigned ID_INDICATOR_OVR = 59140;
constexpr unsigned ID_INDICATOR_REC = 59141;

// The bars' control ids, and the View commands that show and hide them.
constexpr unsigned ID_VIEW_TOOLBAR = 59392;
constexpr unsigned ID_VIEW_STATUS_BAR = 59393;

// Prompts of the window's system menu.
constexpr unsigned IDS_SC_SIZE = 61184;
constexpr unsigned IDS_SC_MOVE = 61185;
constexpr unsigned IDS_SC_MINIMIZE = 61186;
constexpr unsigned IDS_SC_MAXIMIZE = 61187;
constexpr unsigned IDS_SC_NEXTWINDOW = 61188;
constexpr unsigned IDS_SC_PREVWINDOW = 61189;
constexpr unsigned IDS_SC_CLOSE = 61190;
constexpr unsigned IDS_SC_RESTORE = 61202;
constexpr unsigned IDS_SC_TASKLIST = 61203;

}  // namespace tabulon::res
