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

    CMainFrame* GetMainWnd() const { return mainWnd.get(); }

    /// The application icon (icon 128) of every window.
    static QIcon ApplicationIcon();

private:
    std::unique_ptr<CMainFrame> mainWnd;
    QString startFolder;
};
