// The browse window over a table of 45,000,000 records (a 4.5 GB sparse file):
// the time to open it with its first screen read, to show its last screen,
// and the memory held after visiting 100 screens spread over the table. Then
// over 1,000,000 records: a sort on a number and on a text column and a
// filter that matches nothing, each timed with the longest the event loop
// went without running while it worked, and how long the window takes to
// close while a sort runs. Last, a table of 200 records whose memo fields all
// point to one memo of 64 MiB in a sparse memo file, in dBase III's form (no
// end mark) and FoxPro's: the time to open it with its first screen read, and
// the memory that took. And over 10,000,000 records whose ID holds a million
// distinct values: the column profile pane's profile of ID and of NAME, each
// timed with the longest the event loop went without a turn, and the peak
// memory above the window's before them.

#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QScrollBar>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <tuple>

#include "BenchTable.h"
#include "browse/qt/BrowseModel.h"
#include "browse/qt/BrowseView.h"
#include "browse/qt/BrowseWindow.h"
#include "browse/qt/FilterBar.h"

namespace {

constexpr std::uint32_t kRecords = 45000000;
constexpr int kScreens = 100;

// Resident and peak resident memory, in MiB, as the kernel counts them.
std::pair<double, double> MemoryMiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    double resident = 0, peak = 0;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            resident = std::stod(line.substr(6)) / 1024;
        } else if (line.rfind("VmHWM:", 0) == 0) {
            peak = std::stod(line.substr(6)) / 1024;
        }
    }
    return {resident, peak};
}

// Asks the model for every cell on screen, as painting does.
void ReadScreen(const tabulon::browse::BrowseModel& model) {
    for (int row = 0; row < model.rowCount(); ++row) {
        model.headerData(row, Qt::Vertical);
        for (int column = 0; column < model.columnCount(); ++column) {
            model.data(model.index(row, column));
        }
    }
}

// A window over the table, shown with its first screen read; none where the
// table does not open.
tabulon::browse::BrowseWindow* OpenWithFirstScreen(const std::string& path) {
    tabulon::browse::BrowseWindow* window = tabulon::browse::BrowseWindow::Open(path, nullptr);
    if (window) {
        window->show();
        QApplication::processEvents();
        ReadScreen(window->Model());
    }
    return window;
}

struct Timed {
    double ms;
    double longestBlockMs;
};

// Runs start, then the event loop until the window is no longer busy,
// noting the longest time between two turns of a 5 ms timer.
template <typename Start>
Timed WhileBusy(tabulon::browse::BrowseWindow& window, Start start) {
    QElapsedTimer total, sinceTick;
    double longest = 0;
    QTimer tick;
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longest = std::max(longest, sinceTick.nsecsElapsed() / 1e6);
        sinceTick.restart();
    });
    total.start();
    sinceTick.start();
    tick.start();
    start();
    while (window.Busy()) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    QApplication::processEvents();
    longest = std::max(longest, sinceTick.nsecsElapsed() / 1e6);
    return {total.nsecsElapsed() / 1e6, longest};
}

void TimeSortsAndFilter() {
    const std::string path = tabulon::bench::WriteBenchTable(1000000);
    tabulon::browse::BrowseWindow* window = tabulon::browse::BrowseWindow::Open(path, nullptr);
    if (!window) {
        return;
    }
    window->show();
    QApplication::processEvents();
    const Timed number = WhileBusy(*window, [&] { window->OnHeadingClicked(3); });  // AMOUNT
    window->OnHeadingClicked(3);  // back through descending to file order
    window->OnHeadingClicked(3);
    while (window->Busy()) {
        QApplication::processEvents();
    }
    const Timed text = WhileBusy(*window, [&] { window->OnHeadingClicked(1); });  // NAME
    window->OnHeadingClicked(1);
    window->OnHeadingClicked(1);
    while (window->Busy()) {
        QApplication::processEvents();
    }
    const Timed filter = WhileBusy(*window, [&] {
        window->Filter().TextBox()->setText(QStringLiteral("no such text"));
        window->ApplyFilter();
    });
    std::printf(
        "Browse window over 1000000 records (100 MB)     seconds   longest event-loop wait\n");
    std::printf(
        "  sort on a number column (AMOUNT)         %8.3f   %6.1f ms  (goal: under 1.5 s, 50 ms)\n",
        number.ms / 1000, number.longestBlockMs);
    std::printf("  sort on a text column (NAME)             %8.3f   %6.1f ms\n", text.ms / 1000,
                text.longestBlockMs);
    std::printf("  filter that matches nothing              %8.3f   %6.1f ms\n", filter.ms / 1000,
                filter.longestBlockMs);
    delete window;

    // Closed while a text sort reads its keys and while it orders them: the
    // window goes at once, the sort ends on its own thread.
    for (const int runFor : {300, 1100}) {
        window = tabulon::browse::BrowseWindow::Open(path, nullptr);
        window->show();
        QApplication::processEvents();
        window->OnHeadingClicked(1);
        QElapsedTimer running;
        running.start();
        while (running.elapsed() < runFor) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        QElapsedTimer closing;
        closing.start();
        delete window;
        std::printf("  closed %4d ms into a text sort         %8.3f ms\n", runFor,
                    closing.nsecsElapsed() / 1e6);
    }
}

// Runs start, then the event loop until the column profile pane has its
// profile and has had 100 ms to lay it out and paint it, noting the longest
// gap between two turns of a 0 ms timer, which the loop runs whenever it is
// free.
template <typename Start>
Timed WhileProfiling(tabulon::browse::BrowseWindow& window, Start start) {
    QElapsedTimer total, sinceTurn, shown;
    double longest = 0, ms = 0;
    QEventLoop loop;
    QTimer turn;
    turn.setInterval(0);
    QObject::connect(&turn, &QTimer::timeout, [&] {
        longest = std::max(longest, sinceTurn.nsecsElapsed() / 1e6);
        sinceTurn.restart();
        if (!window.Profiling() && !shown.isValid()) {
            ms = total.nsecsElapsed() / 1e6;
            shown.start();
        }
        if (shown.isValid() && shown.elapsed() >= 100) {
            loop.quit();
        }
    });
    total.start();
    sinceTurn.start();
    start();
    turn.start();
    loop.exec();
    return {ms, longest};
}

void TimeProfilePane() {
    constexpr int kProfiledRecords = 10000000;
    const std::string path = tabulon::bench::WriteBenchTable(kProfiledRecords, 1000000);
    tabulon::browse::BrowseWindow* window = OpenWithFirstScreen(path);
    if (!window) {
        return;
    }
    const double before = MemoryMiB().first;
    std::ofstream("/proc/self/clear_refs") << "5";
    const Timed id = WhileProfiling(
        *window, [&] { window->OnColumnChosen(0, tabulon::browse::ColumnChoice::Profile); });
    const Timed name = WhileProfiling(
        *window, [&] { window->OnColumnChosen(1, tabulon::browse::ColumnChoice::Profile); });
    const double peak = MemoryMiB().second;
    std::printf("Column profile pane over %d records (1 GB), ID of a million values\n",
                kProfiledRecords);
    std::printf("                                          seconds   longest event-loop wait\n");
    std::printf("  profile of ID                          %8.3f   %6.1f ms  (goal: 50 ms)\n",
                id.ms / 1000, id.longestBlockMs);
    std::printf("  profile of NAME                        %8.3f   %6.1f ms\n", name.ms / 1000,
                name.longestBlockMs);
    std::printf("  peak memory above the window's %.1f MiB  %8.1f MiB  (goal: under 356 MiB)\n",
                before, peak - before);
    delete window;
}

// 200 records of a name and a memo pointer, all to block 1 of a sparse memo
// file of 64 MiB: dBase III's, NULs without an end mark, or FoxPro's, one
// memo that long.
std::string WriteOneMemoTable(bool foxPro) {
    const std::string stem = std::string("/tmp/tabulon-bench-one-memo-") + (foxPro ? "fpt" : "dbt");
    std::FILE* table = std::fopen((stem + ".dbf").c_str(), "wb");
    std::FILE* memo = std::fopen((stem + (foxPro ? ".fpt" : ".dbt")).c_str(), "wb");
    if (!table || !memo) {
        return stem + ".dbf";
    }
    constexpr int kMemoRecords = 200;
    constexpr long kMemoBytes = 64 << 20;
    const int headerLength = 32 + 2 * 32 + 1;
    unsigned char header[32] = {static_cast<unsigned char>(foxPro ? 0xF5 : 0x83), 124, 11, 5,
                                kMemoRecords};
    header[8] = headerLength;
    header[10] = 16;
    header[29] = 0x03;
    std::fwrite(header, 1, sizeof header, table);
    for (const auto& [name, type, length] :
         {std::tuple<const char*, char, int>{"NAME", 'C', 5}, {"NOTE", 'M', 10}}) {
        unsigned char descriptor[32] = {};
        std::snprintf(reinterpret_cast<char*>(descriptor), 11, "%s", name);
        descriptor[11] = static_cast<unsigned char>(type);
        descriptor[16] = static_cast<unsigned char>(length);
        std::fwrite(descriptor, 1, sizeof descriptor, table);
    }
    std::fputc(0x0D, table);
    for (int i = 0; i < kMemoRecords; ++i) {
        std::fprintf(table, " r%04d%10d", i, foxPro ? 8 : 1);
    }
    std::fputc(0x1A, table);
    std::fclose(table);
    // FoxPro: 64-byte blocks, the memo at block 8 (byte 512), typed text.
    unsigned char memoHeader[512] = {0, 0, 0, 9,
                                     0, 0, 0, static_cast<unsigned char>(foxPro ? 64 : 0)};
    const unsigned char foxHead[8] = {0, 0, 0, 1, (kMemoBytes >> 24) & 0xFF, 0, 0, 0};
    std::fwrite(memoHeader, 1, 512, memo);
    if (foxPro) {
        std::fwrite(foxHead, 1, sizeof foxHead, memo);
    }
    std::fclose(memo);
    truncate((stem + (foxPro ? ".fpt" : ".dbt")).c_str(), 520 + kMemoBytes);
    return stem + ".dbf";
}

void TimeOneMemoTables() {
    std::printf("Browse window over 200 records all pointing to one memo of 64 MiB\n");
    for (const bool foxPro : {false, true}) {
        const std::string path = WriteOneMemoTable(foxPro);
        // The peak so far is forgotten, so that this table's is measured.
        std::ofstream("/proc/self/clear_refs") << "5";
        QElapsedTimer timer;
        timer.start();
        tabulon::browse::BrowseWindow* window = OpenWithFirstScreen(path);
        if (!window) {
            continue;
        }
        const double openMs = timer.nsecsElapsed() / 1e6;
        const double peak = MemoryMiB().second;
        std::printf("  %-27s open, first screen %8.1f ms, peak %.1f MiB\n",
                    foxPro ? "FoxPro, one memo" : "dBase III, no end mark", openMs, peak);
        delete window;
    }
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const std::string path = tabulon::bench::WriteSparseBenchTable(kRecords);

    QElapsedTimer timer;
    timer.start();
    tabulon::browse::BrowseWindow* window = OpenWithFirstScreen(path);
    if (!window) {
        std::fprintf(stderr, "browse_bench: %s could not be opened\n", path.c_str());
        return 1;
    }
    const double openMs = timer.nsecsElapsed() / 1e6;

    timer.restart();
    window->View().GoToRecord(kRecords - 1);
    ReadScreen(window->Model());
    const double lastMs = timer.nsecsElapsed() / 1e6;

    QScrollBar* scrollBar = window->View().RecordScrollBar();
    timer.restart();
    for (int screen = 0; screen < kScreens; ++screen) {
        scrollBar->setValue(static_cast<int>(static_cast<long long>(scrollBar->maximum()) * screen /
                                             (kScreens - 1)));
        ReadScreen(window->Model());
    }
    const double visitsMs = timer.nsecsElapsed() / 1e6;
    const auto [resident, peak] = MemoryMiB();

    std::printf("Browse window over %u records (%.1f GB sparse file)\n", kRecords,
                (tabulon::bench::kBenchHeaderLength + 100.0 * kRecords) / 1e9);
    std::printf("  open, first screen read      %8.1f ms   (goal: under 300 ms)\n", openMs);
    std::printf("  last screen                  %8.1f ms   (goal: under 300 ms)\n", lastMs);
    std::printf("  %d screens across the table  %8.1f ms   (%.1f ms a screen)\n", kScreens,
                visitsMs, visitsMs / kScreens);
    std::printf("  resident memory after them   %8.1f MiB  (peak %.1f MiB; goal: under 150 MiB)\n",
                resident, peak);
    delete window;
    std::remove(path.c_str());
    TimeSortsAndFilter();
    TimeOneMemoTables();
    TimeProfilePane();
    return 0;
}
