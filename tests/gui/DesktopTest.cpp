/*
 * Runs the program inside the test process and plays its user. SetUp clears the table path and
 * settings that outlive a test and redirects message boxes and file dialogs into the fixture's
 * members; Start then builds the program, and the accessors reach its window, view and model
 * through app, so they need a Start that succeeded. OpenTable and Trigger act on it, while Cell,
 * Headings and ColumnTexts read the result back from the model as text.
 */
#include "DesktopTest.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QSettings>

#include "TableBuilder.h"
#include "platform/MessageBox.h"
#include "shell/CMainFrame.h"
#include "table/TablePath.h"
#include "views/qt/CTabulonView.h"

namespace tabulon::test {

const char* const kNoTableMessage =
    "You must select a dBase file name first,\n click on Open DB icon.";

void DesktopTest::SetUp() {
    g_strTablePath.clear();
    QSettings(QStringLiteral("Local AppWizard-Generated Applications"), QStringLiteral("Tabulon"))
        .clear();
    platform::SetMessageRecorder([this](const QString& text) { messages.push_back(text); });
    platform::SetFileDialogStub([this](const platform::FileDialogRequest& request) {
        dialogRequests.push_back(request);
        std::optional<QString> answer;
        if (!dialogAnswers.empty()) {
            // A null text leaves answer unset, which cancels; an empty text that is not null is
            // passed on as an answer.
            if (!dialogAnswers.front().isNull()) {
                answer = dialogAnswers.front();
            }
            dialogAnswers.pop_front();
        }
        return answer;
    });
}

void DesktopTest::TearDown() {
    // The program goes first, while messages and dialogs still land in this fixture; both
    // callbacks capture this, so they are removed before it dies.
    app.reset();
    platform::SetMessageRecorder(nullptr);
    platform::SetFileDialogStub(nullptr);
    g_strTablePath.clear();
}

bool DesktopTest::Start(const QStringList& arguments) {
    app = std::make_unique<CTabulonApp>();
    return app->InitInstance(QStringList{QStringLiteral("tabulon")} + arguments);
}

CMainFrame& DesktopTest::Frame() const {
    return *app->MainFrame();
}

CTabulonView& DesktopTest::View() const {
    return *Frame().GetActiveView();
}

const QAbstractItemModel& DesktopTest::Model() const {
    return *View().model();
}

void DesktopTest::Trigger(unsigned id) {
    if (QAction* action = Frame().ToolbarAction(id)) {
        action->trigger();
    } else {
        Frame().RouteCommand(id);
    }
}

void DesktopTest::OpenTable(const std::string& path) {
    // Queued before the command runs, because the stub takes its answer from the front of the
    // queue.
    dialogAnswers.push_back(QString::fromStdString(path));
    Trigger(32772);
}

QString DesktopTest::Cell(int row, int column) const {
    return Model().data(Model().index(row, column)).toString();
}

QStringList DesktopTest::Headings() const {
    QStringList headings;
    for (int column = 0; column < Model().columnCount(); ++column) {
        headings << Model().headerData(column, Qt::Horizontal).toString();
    }
    return headings;
}

QStringList DesktopTest::ColumnTexts(int column) const {
    QStringList texts;
    for (int row = 0; row < Model().rowCount(); ++row) {
        texts << Cell(row, column);
    }
    return texts;
}

std::string DesktopTest::WritePeople(const std::string& fileName,
                                     const std::vector<std::string>& names) {
    TableBuilder builder;
    builder.field("NAME", 'C', 20).field("AGE", 'N', 3);
    for (const std::string& name : names) {
        builder.row({name, "42"});
    }
    return folder.write(fileName, builder.bytes());
}

}  // namespace tabulon::test
