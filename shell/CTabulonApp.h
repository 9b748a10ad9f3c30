#pragma once

#include <QStringList>
#include <memory>

#include "platform/CommandTarget.h"
#include "platform/Profile.h"
#include "platform/RecentFileList.h"

class CMainFrame;
class CTabulonDoc;
struct CommandLineInfo;

// The application: start-up, the one document and its frame, the framework's
// file commands (New, Open, the recent files, Exit) and About. None of these
// touches the selected table, the path box or the grid.
class CTabulonApp : public tabulon::platform::CommandTarget {
public:
    CTabulonApp();
    ~CTabulonApp() override;
    CTabulonApp(const CTabulonApp&) = delete;
    CTabulonApp& operator=(const CTabulonApp&) = delete;

    // The start-up sequence; false when the program is to end at once (a
    // file named on the command line could not be opened, or the command
    // line is not understood).
    bool InitInstance(const QStringList& arguments);
    // Writes the recent-file list back to the profile.
    void ExitInstance();

    CMainFrame* MainFrame() const { return m_pMainFrame.get(); }
    const QStringList& RecentFiles() const { return m_recentFiles.Paths(); }

    void OnAppAbout();
    void OnFileNew();
    void OnFileOpen();
    void OnOpenRecentFile(unsigned id);
    void OnAppExit();

private:
    bool ProcessShellCommand(const CommandLineInfo& info);
    void CreateFrame();
    bool OpenDocumentFile(const QString& path);
    void SetRecentFiles();

    std::unique_ptr<tabulon::platform::Profile> m_pProfile;
    tabulon::platform::RecentFileList m_recentFiles;
    std::unique_ptr<CTabulonDoc> m_pDocument;
    std::unique_ptr<CMainFrame> m_pMainFrame;
};
