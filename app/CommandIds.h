#pragma once
// Command ids of the main window's menu 128, its buttons and accelerators, and
// the private messages the viewer's tool buttons send to the main window.

namespace cmd {

// Framework commands.
constexpr int ID_FILE_NEW = 57600;
constexpr int ID_FILE_OPEN = 57601;
constexpr int ID_FILE_SAVE = 57603;
constexpr int ID_FILE_PRINT_SETUP = 57606;
constexpr int ID_FILE_PRINT = 57607;
constexpr int ID_EDIT_COPY = 57634;
constexpr int ID_EDIT_CUT = 57635;
constexpr int ID_EDIT_PASTE = 57637;
constexpr int ID_EDIT_UNDO = 57643;
constexpr int ID_APP_ABOUT = 57664;
constexpr int ID_APP_EXIT = 57665;
constexpr int ID_NEXT_PANE = 57680;
constexpr int ID_PREV_PANE = 57681;
constexpr int ID_VIEW_TOOLBAR = 59392;
constexpr int ID_VIEW_STATUS_BAR = 59393;
constexpr int ID_VIEW_LIST = 59410;
constexpr int ID_VIEW_DETAILS = 59411;

// The program's own commands.
constexpr int ID_TOOLS_SCREENSAVER = 32775;
constexpr int ID_TOOLS_EMAIL = 32776;
constexpr int ID_VIEW_LARGEICONS = 32777;
constexpr int ID_VIEW_SMALLICONS = 32778;
constexpr int ID_SORT_NAME = 32781;
constexpr int ID_SORT_DATE = 32782;
constexpr int ID_SORT_SIZE = 32783;
constexpr int ID_QUALITY_BEST = 32784;
constexpr int ID_QUALITY_HIGH = 32785;
constexpr int ID_QUALITY_MEDIUM = 32786;
constexpr int ID_QUALITY_LOW = 32787;
constexpr int ID_TOOLS_DESKTOP = 32792;
constexpr int ID_TOOLS_AUTORUN = 32793;
constexpr int ID_TOOLS_STANDALONE = 32794;
constexpr int ID_TOOLS_PREVIEW = 32795;
constexpr int ID_VIEW_PREVIEW = 32796;
constexpr int ID_VIEW_DIRECTORY = 32797;
constexpr int ID_TOOLS_OPTIONS = 32798;
constexpr int ID_SORT_DIRECTORY = 32803;
constexpr int ID_SORT_ASCENDING = 32804;
constexpr int ID_SORT_DESCENDING = 32805;
constexpr int ID_HELP_HELP = 32806;
constexpr int ID_HELP_DEMO = 32807;
constexpr int ID_HELP_DOWNLOAD = 32808;
constexpr int ID_SHOW_IN_FILE_MANAGER = 32809;  // the list's own (its menu 130)
constexpr int ID_OPEN_WITH = 32810;             // the list's own (its menu 130)
constexpr int ID_FILE_OPEN_FOLDER = 32811;
constexpr int ID_FILE_CLEAR_RECENT = 32812;
constexpr int ID_VIEW_REFRESH = 32813;
constexpr int ID_VIEW_FULL_SCREEN = 32814;
constexpr int ID_FILE_GO_TO_FOLDER = 32815;
// The recent folders of the File menu, newest first.
constexpr int ID_FILE_RECENT_FIRST = 32820;
constexpr int ID_FILE_RECENT_LAST = 32829;

// Buttons of the button bar (dialog 128).
constexpr int IDC_HELP_BUTTON = 1013;
constexpr int IDC_DELETE_BUTTON = 1014;
constexpr int IDC_SEARCH_BUTTON = 1015;
constexpr int IDC_VIEW_BUTTON = 1016;
constexpr int IDC_VOLUME_BUTTON = 1017;
constexpr int IDC_MAKER_BUTTON = 1020;

// Private messages of the viewer's tools bar (WM_USER + 1 to + 5), delivered
// to the main window as events of these types.
constexpr int WM_PREVIEW_IN_BROWSER = 1025;
constexpr int WM_CREATE_SCREENSAVER = 1026;
constexpr int WM_CREATE_DESKTOP = 1027;
constexpr int WM_CREATE_STANDALONE = 1028;
constexpr int WM_CREATE_AUTORUN = 1029;

}  // namespace cmd
