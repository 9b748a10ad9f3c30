#include "CTabulonApp.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "CAboutDlg.h"
#include "CMainFrame.h"
#include "CTabulonDoc.h"
#include "CommandLineInfo.h"
#include "platform/FileDialog.h"
#include "platform/MainWindow.h"
#include "platform/MessageBox.h"
#include "res/StringTable.h"
#include "res/resource.h"
#include "views/qt/CTabulonView.h"

using namespace tabulon::res;

namespace {

constexpr int kRecentFileCount = 4;
// The framework's own Open has no filter of the program's.
const QString kAllFilesFilter = QStringLiteral("All Files (*)|*||");

}  // namespace

CTabulonApp::CTabulonApp() : m_recentFiles(kRecentFileCount) {
    QCoreApplication::setApplicationName(LoadString(IDS_APP_TITLE));
    MapCommand(ID_APP_ABOUT, [this] { OnAppAbout(); });
    MapCommand(ID_FILE_NEW, [this] { OnFileNew(); });
    MapCommand(ID_FILE_OPEN, [this] { OnFileOpen(); });
    MapCommandRange(ID_FILE_MRU_FIRST, ID_FILE_MRU_FIRST + kRecentFileCount - 1,
                    [this](unsigned id) { OnOpenRecentFile(id); });
    MapCommand(ID_APP_EXIT, [this] { OnAppExit(); });
}

CTabulonApp::~CTabulonApp() = default;

// Qt widgets need neither a control container nor a switch to the 3-D look,
// so start-up begins with the profile.
bool CTabulonApp::InitInstance(const QStringList& arguments) {
    m_pProfile = std::make_unique<tabulon::platform::Profile>(tabulon::platform::ProgramProfile());
    m_recentFiles.ReadFrom(*m_pProfile);

    const CommandLineInfo info = CommandLineInfo::Parse(arguments);
    if (!info.error.isEmpty()) {
        tabulon::platform::ShowMessageBox(info.error + QStringLiteral("\n\n") +
                                          CommandLineInfo::Usage());
        return false;
    }
    if (!ProcessShellCommand(info)) {
        return false;
    }
    const QString table = QFileInfo(info.table).absoluteFilePath();
    // A table opened from a file manager is all the user asked to see: the
    // main window shows only when asked for, and the program ends with the
    // browse window when nothing else is left.
    if (info.browse) {
        return m_pMainFrame->BrowseTable(table) != nullptr;
    }
    if (!info.table.isEmpty()) {
        m_pMainFrame->SelectTable(table);
    }
    m_pMainFrame->show();
    return true;
}

void CTabulonApp::ExitInstance() {
    if (m_pProfile) {
        m_recentFiles.WriteTo(*m_pProfile);
    }
}

bool CTabulonApp::ProcessShellCommand(const CommandLineInfo& info) {
    if (info.fileName.isEmpty()) {
        OnFileNew();
        return true;
    }
    return OpenDocumentFile(info.fileName);
}

// The document, then the frame, then the view inside it; once per run.
void CTabulonApp::CreateFrame() {
    if (m_pMainFrame) {
        return;
    }
    m_pDocument = std::make_unique<CTabulonDoc>();
    m_pMainFrame = std::make_unique<CMainFrame>(*m_pDocument, *this, *m_pProfile);
    tabulon::platform::SetMainWindow(m_pMainFrame.get());
    SetRecentFiles();
}

void CTabulonApp::OnFileNew() {
    CreateFrame();
    m_pDocument->OnNewDocument();
    m_pMainFrame->GetActiveView()->OnInitialUpdate();
}

void CTabulonApp::OnFileOpen() {
    const std::optional<QString> path = tabulon::platform::ChooseFileToOpen(
        nullptr, kAllFilesFilter, tabulon::platform::FileMustExist::Yes);
    if (path) {
        OpenDocumentFile(*path);
    }
}

void CTabulonApp::OnOpenRecentFile(unsigned id) {
    const int index = static_cast<int>(id - ID_FILE_MRU_FIRST);
    if (index >= m_recentFiles.Paths().size()) {
        return;
    }
    if (!OpenDocumentFile(m_recentFiles.Paths()[index])) {
        m_recentFiles.Remove(index);
        SetRecentFiles();
    }
}

bool CTabulonApp::OpenDocumentFile(const QString& path) {
    CreateFrame();
    if (!m_pDocument->OnOpenDocument(path)) {
        tabulon::platform::ShowMessageBox(
            QStringLiteral("Cannot open the document %1.").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    m_recentFiles.Add(path);
    SetRecentFiles();
    m_pMainFrame->GetActiveView()->OnInitialUpdate();
    return true;
}

void CTabulonApp::SetRecentFiles() {
    if (m_pMainFrame) {
        m_pMainFrame->ShowRecentFiles(m_recentFiles.Paths());
    }
}

void CTabulonApp::OnAppAbout() {
    CAboutDlg dialog;
    dialog.exec();
}

// Nothing is ever modified, so the window closes without a question.
void CTabulonApp::OnAppExit() {
    m_pMainFrame->close();
}
