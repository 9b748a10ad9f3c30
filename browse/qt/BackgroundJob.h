#pragma once

#include <atomic>
#include <functional>
#include <thread>

namespace tabulon::browse {

// Work on a thread of its own that can be asked to stop: a survey, a sort or
// a filter over a whole table, while the window stays usable. The work reads
// stop and ends early when it is set; its results go back to the window
// through queued calls, which Qt drops once the window is gone.
class BackgroundJob {
public:
    BackgroundJob() = default;
    ~BackgroundJob() { Stop(); }
    BackgroundJob(const BackgroundJob&) = delete;
    BackgroundJob& operator=(const BackgroundJob&) = delete;

    // An earlier job is stopped first.
    void Start(std::function<void(const std::atomic<bool>& stop)> work) {
        Stop();
        m_stop = false;
        m_running = true;
        m_thread = std::thread([this, work = std::move(work)] {
            work(m_stop);
            m_running = false;
        });
    }

    // Asks the work to stop and waits until it has.
    void Stop() {
        m_stop = true;
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }

    bool Running() const { return m_running; }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_running{false};
    std::thread m_thread;
};

}  // namespace tabulon::browse
