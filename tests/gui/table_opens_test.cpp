// Each command reads its table through one open of the file, also those that
// need the table's code page before their dialog.

#include <sys/inotify.h>
#include <unistd.h>

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>

#include "DesktopTest.h"
#include "ModalDriver.h"
#include "shell/CMainFrame.h"

namespace tabulon::test {
namespace {

// Counts the times a file is opened, by anyone, while it watches.
class OpenCounter {
public:
    // The file has to exist by now, as the watch is set on its path. Non-blocking mode lets the
    // count end when no event is left, where a plain read would wait for the next one.
    explicit OpenCounter(const std::string& path)
        : m_inotify(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        inotify_add_watch(m_inotify, path.c_str(), IN_OPEN);
    }
    ~OpenCounter() { close(m_inotify); }

    // Reading takes the events out of the queue, so a second call would count just the opens since
    // the first.
    int Opens() const {
        int opens = 0;
        // Aligned because the bytes are read in place as event records.
        alignas(inotify_event) char events[4096];
        ssize_t got;
        while ((got = read(m_inotify, events, sizeof events)) > 0) {
            for (char* at = events; at < events + got;) {
                const auto* event = reinterpret_cast<inotify_event*>(at);
                opens += (event->mask & IN_OPEN) != 0;
                // Records vary in length: a fixed head, then as many bytes of name as len says.
                at += sizeof(inotify_event) + event->len;
            }
        }
        return opens;
    }

private:
    int m_inotify;
};

class TableOpensTest : public DesktopTest {
protected:
    // The table is opened in the window before any counter exists, so that first open is not
    // counted.
    void SetUp() override {
        DesktopTest::SetUp();
        ASSERT_TRUE(Start());
        table = WritePeople("people.dbf", {"Ann", "Bob", "Cy"});
        OpenTable(table);
    }

    // Types text into the dialog's first box and presses Enter.
    static std::function<void(QWidget*)> Enter(const QString& text) {
        // The text is captured by value, since the callback runs after Enter has returned.
        return [text](QWidget* dialog) {
            auto* box = dialog->findChild<QLineEdit*>();
            ASSERT_NE(box, nullptr);
            box->setText(text);
            QTest::keyClick(box, Qt::Key_Return);
        };
    }

    std::string table;
};

TEST_F(TableOpensTest, EachCommandOpensTheTableOnce) {
    // A file of its own, so writing it adds nothing to the count of the watched table.
    const std::string exported = folder.path() + "/out.csv";
    struct Command {
        const char* name;
        unsigned id;
        // Null for the commands that show no dialog.
        std::function<void(QWidget*)> dialog;
    } commands[] = {
        {"Table", 32773, nullptr},
        {"Column", 32774, nullptr},
        {"Data", 32775, nullptr},
        {"Goto", 32776, Enter("1")},
        {"Query", 32780, Enter("bob")},
        {"Export", 32777,
         [&exported](QWidget* dialog) {
             dialog->findChild<QRadioButton*>("csvRadio")->setChecked(true);
             dialog->findChild<QLineEdit*>("fileNameEdit")
                 ->setText(QString::fromStdString(exported));
             dialog->findChild<QCheckBox*>("allRowsCheck")->setChecked(false);
             dialog->findChild<QLineEdit*>("rowsContainingEdit")->setText("bob");
             dialog->findChild<QPushButton*>("okButton")->click();
         }},
    };
    for (const Command& command : commands) {
        SCOPED_TRACE(command.name);
        messages.clear();
        // A new counter for each command, started after the one before has finished, so no command
        // is charged with another's opens.
        const OpenCounter counter(table);
        if (command.dialog) {
            // Set before the command is triggered, because its dialog holds up the call until it
            // is answered.
            WhenModalShows(command.dialog);
        }
        Trigger(command.id);
        EXPECT_EQ(counter.Opens(), 1);
        // The command ran to its end: rows listed, or the export in place.
        EXPECT_TRUE(command.id == 32777 ? QFileInfo::exists(QString::fromStdString(exported))
                                        : Model().rowCount() > 0);
    }
}

}  // namespace
}  // namespace tabulon::test
