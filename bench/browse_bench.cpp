// The browse window over a table of 45,000,000 records (a 4.5 GB sparse file):
// the time to open it with its first screen read, to show its last screen,
// and the memory held after visiting 100 screens spread over the table.

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "BenchTable.h"
#include "BrowseModel.h"
#include "BrowseView.h"
#include "BrowseWindow.h"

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

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const std::string path = tabulon::bench::WriteSparseBenchTable(kRecords);

    QElapsedTimer timer;
    timer.start();
    tabulon::browse::BrowseWindow* window =
        tabulon::browse::BrowseWindow::Open(path, nullptr, nullptr);
    if (!window) {
        std::fprintf(stderr, "browse_bench: %s could not be opened\n", path.c_str());
        return 1;
    }
    window->show();
    QApplication::processEvents();
    ReadScreen(window->Model());
    const double openMs = timer.nsecsElapsed() / 1e6;

    timer.restart();
    window->View().GoToRecord(kRecords - 1);
    ReadScreen(window->Model());
    const double lastMs = timer.nsecsElapsed() / 1e6;

    QScrollBar* scrollBar = window->View().RecordScrollBar();
    timer.restart();
    for (int screen = 0; screen < kScreens; ++screen) {
        scrollBar->setValue(static_cast<int>(static_cast<long long>(scrollBar->maximum()) *
                                             screen / (kScreens - 1)));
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
    return 0;
}
