#include "app/CommandPrompts.h"

#include "app/CommandIds.h"

QString CommandPrompt(int commandId)
{
    using namespace cmd;
    switch (commandId) {
    case ID_APP_EXIT: return QStringLiteral("Quit the application");
    case ID_FILE_OPEN_FOLDER: return QStringLiteral("Choose a folder and show its movies");
    case ID_FILE_GO_TO_FOLDER: return QStringLiteral("Type or paste the path of a folder or a movie");
    case ID_FILE_CLEAR_RECENT: return QStringLiteral("Empty the list of folders opened last");
    case ID_VIEW_REFRESH: return QStringLiteral("Read the folder again: movies added, removed or renamed");
    case ID_VIEW_FULL_SCREEN: return QStringLiteral("Play the movie of the viewer full screen (Escape returns)");
    case ID_SHOW_IN_FILE_MANAGER: return QStringLiteral("Show the movie in the file manager");
    case ID_OPEN_WITH: return QStringLiteral("Open the movie with another program");
    case ID_VIEW_TOOLBAR: return QStringLiteral("Show or hide the toolbar");
    case ID_VIEW_STATUS_BAR: return QStringLiteral("Show or hide the status bar");
    case ID_VIEW_PREVIEW: return QStringLiteral("Show or hide the Preview Window");
    case ID_VIEW_DIRECTORY: return QStringLiteral("Show or hide the Directory Explorer");
    case ID_VIEW_LARGEICONS: return QStringLiteral("Display movies as large thumbnails");
    case ID_VIEW_SMALLICONS: return QStringLiteral("Display movies as small thumbnails");
    case ID_VIEW_LIST: return QStringLiteral("Display movies in a list");
    case ID_VIEW_DETAILS: return QStringLiteral("Display information about each movie");
    case ID_SORT_NAME: return QStringLiteral("Sort movies by name");
    case ID_SORT_DATE: return QStringLiteral("Sort movies by date");
    case ID_SORT_SIZE: return QStringLiteral("Sort movies by size");
    case ID_SORT_DIRECTORY: return QStringLiteral("Sort movies by directory");
    case ID_SORT_ASCENDING: return QStringLiteral("Sort in ascending order");
    case ID_SORT_DESCENDING: return QStringLiteral("Sort in descending order");
    case ID_QUALITY_BEST: return QStringLiteral("Play thumbnails at best quality");
    case ID_QUALITY_HIGH: return QStringLiteral("Play thumbnails at high quality");
    case ID_QUALITY_MEDIUM: return QStringLiteral("Play thumbnails at medium quality");
    case ID_QUALITY_LOW: return QStringLiteral("Play thumbnails at low quality");
    case ID_TOOLS_SCREENSAVER: return QStringLiteral("Create a screen saver from the selected movie");
    case ID_TOOLS_DESKTOP: return QStringLiteral("Create an active desktop from the selected movie");
    case ID_TOOLS_AUTORUN: return QStringLiteral("Create autorun CD files for the selected movie");
    case ID_TOOLS_STANDALONE: return QStringLiteral("Create a stand alone player for the selected movie");
    case ID_TOOLS_PREVIEW: return QStringLiteral("Preview the selected movie in the web browser");
    case ID_TOOLS_EMAIL: return QStringLiteral("Send the selected movie by email");
    case ID_TOOLS_OPTIONS: return QStringLiteral("Change the program's options");
    case ID_HELP_HELP: return QStringLiteral("Open the help file");
    case ID_HELP_DEMO: return QStringLiteral("Watch the online overview");
    case ID_HELP_DOWNLOAD: return QStringLiteral("Download the free Flash movie library");
    case ID_APP_ABOUT: return QStringLiteral("Display program information, version number and copyright");
    default: return {};
    }
}
