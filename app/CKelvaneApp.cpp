#include "app/CKelvaneApp.h"

#include "app/CFirstRunPromptDlg.h"
#include "app/CMainFrame.h"
#include "app/SettingsStore.h"
#include "browse/CFlashListView.h"
#include "resources/EmbeddedFiles.h"
#include "resources/ResourceIds.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QImage>

CKelvaneApp::CKelvaneApp() = default;

CKelvaneApp::~CKelvaneApp() = default;

QIcon CKelvaneApp::ApplicationIcon()
{
    QIcon icon;
    if (const auto bytes = resources::FindEmbeddedFile(resources::kTypeGroupIcon, resources::kDefaultIconId)) {
        QImage image;
        if (image.loadFromData(bytes->data(), int(bytes->size()), "ICO"))
            icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

bool CKelvaneApp::InitInstance()
{
    // The player engine is part of the program and the framework profile's
    // place is fixed, so there is nothing to turn on before the window.
    QApplication::setApplicationName(QStringLiteral("Kelvane"));
    if (QApplication::windowIcon().isNull())
        QApplication::setWindowIcon(ApplicationIcon());

    // The main window, its list (which reads "DirectoryView") and its bars; it
    // then opens the last folder and restores the bars' sizes as it is shown.
    mainWnd = std::make_unique<CMainFrame>();
    if (!mainWnd->OnCreate()) {
        mainWnd.reset();
        return false;
    }
    if (!startFolder.isEmpty())
        mainWnd->SetStartFolder(startFolder);
    mainWnd->ActivateFrame();
    mainWnd->repaint();
    mainWnd->setWindowTitle(QStringLiteral("Kelvane"));
    if (!startMovie.isEmpty())
        SelectStartMovie();

    // A missing value reads -1 and counts as a request to ask.
    if (SettingsStore().GetShowDemo() != 0) {
        CFirstRunPromptDlg overview(CFirstRunPromptDlg::Overview, mainWnd.get());
        if (overview.exec() == CFirstRunPromptDlg::IDYES_BUTTON)
            mainWnd->OnViewDemo();
    }
    if (SettingsStore().GetShowSwfDownload() != 0) {
        CFirstRunPromptDlg library(CFirstRunPromptDlg::FreeSwfLibrary, mainWnd.get());
        if (library.exec() == CFirstRunPromptDlg::IDYES_BUTTON)
            CMainFrame::LaunchBrowser(QString::fromLatin1(CMainFrame::kLibraryDownloadPage), -1, -1);
    }
    return true;
}

void CKelvaneApp::OpenFromCommandLine(const QString& argument)
{
    const QFileInfo given(argument);
    if (given.isFile()) {
        SetStartFolder(given.absolutePath());
        SetStartMovie(given.absoluteFilePath());
    } else {
        SetStartFolder(given.absoluteFilePath());
    }
}

void CKelvaneApp::SelectStartMovie()
{
    const QString wanted = QFileInfo(startMovie).canonicalFilePath();
    startMovie.clear();
    CFlashListView* list = mainWnd->GetActiveView();
    for (int row = 0; row < list->GetItemCount(); ++row) {
        const QString path = list->GetItemText(row, MovieRowList::kFolderColumn)
            + list->GetItemText(row, MovieRowList::kNameColumn);
        if (QFileInfo(path).canonicalFilePath() != wanted)
            continue;
        const QModelIndex index = list->model()->index(row, 0);
        list->setCurrentIndex(index);
        list->scrollTo(index);
        list->setFocus();
        return;
    }
    if (!wanted.isEmpty())
        mainWnd->LoadMovie(wanted);
}

int CKelvaneApp::ExitInstance()
{
    mainWnd.reset();
    return 0;
}
