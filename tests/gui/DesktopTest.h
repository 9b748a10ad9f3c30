#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <deque>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "SortHint.h"
#include "TempFolder.h"
#include "platform/FileDialog.h"
#include "shell/CTabulonApp.h"

// Texts in failure messages as text, not as arrays of characters.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

class CMainFrame;
class CTabulonView;
class QAbstractItemModel;

namespace tabulon::test {

// Starts the real program the way main does and stands in for the user at
// its message boxes and file dialogs: messages are recorded, file dialogs
// take their answers from a queue (a null text, or an empty queue, cancels).
class DesktopTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the start-up sequence with the given command-line arguments.
    bool Start(const QStringList& arguments = {});

    CMainFrame& Frame() const;
    CTabulonView& View() const;
    const QAbstractItemModel& Model() const;

    // Triggers a command the way the user would: its toolbar button if it
    // has one, else its id through the frame's router.
    void Trigger(unsigned id);
    // Chooses path in the toolbar's Open dialog.
    void OpenTable(const std::string& path);

    QString Cell(int row, int column) const;
    QStringList Headings() const;
    QStringList ColumnTexts(int column) const;

    // A table of NAME (C, 20) and AGE (N, 3) with the given names.
    std::string WritePeople(const std::string& fileName, const std::vector<std::string>& names);

    TempFolder folder;
    std::unique_ptr<CTabulonApp> app;
    std::vector<QString> messages;
    std::deque<QString> dialogAnswers;
    std::vector<platform::FileDialogRequest> dialogRequests;
};

// The hint shown after a successful column or data listing.
extern const char* const kNoTableMessage;

}  // namespace tabulon::test
