#pragma once
// The program's start-up: the main window with its list and bars, the
// caption, and the two first-run questions. Lives for the whole run beside
// the QApplication that runs the event loop.

#include <QObject>
#include <QString>

#include <memory>

class CMainFrame;

class CKelvaneApp : public QObject {
    Q_OBJECT
public:
    CKelvaneApp();
    ~CKelvaneApp() override;

    /// Builds and shows the main window, then asks the first-run questions.
    /// False when the main window cannot be made (the program then ends).
    bool InitInstance();
    /// The end of the run; the settings are already stored.
    int ExitInstance();

    /// A folder to open instead of the stored last folder (from the command line).
    void SetStartFolder(const QString& folder) { startFolder = folder; }
    /// A movie to select and play once the start folder is open.
    void SetStartMovie(const QString& path) { startMovie = path; }
    /// What the command line names (or a file manager's Open With): a folder
    /// is opened instead of the last folder listed; a file opens its folder
    /// with that movie selected and playing in the viewer.
    void OpenFromCommandLine(const QString& argument);

    CMainFrame* GetMainWnd() const { return mainWnd.get(); }

    /// The application icon (icon 128) of every window.
    static QIcon ApplicationIcon();

private:
    /// Selects the start movie's row in the list, which plays it in the
    /// viewer; a movie the list does not show goes to the viewer alone.
    void SelectStartMovie();

    std::unique_ptr<CMainFrame> mainWnd;
    QString startFolder;
    QString startMovie;
};
