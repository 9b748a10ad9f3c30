#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace tabulon::browse {

// Work on a thread of its own that can be asked to stop: a survey, a sort or
// a filter over a whole table, while the window stays usable. The work reads
// stop and ends early when it is set; its results go back to the window
// through queued calls, which the window drops once they are out of date.
//
// Stopping does not wait: a sort may be in a step that cannot stop at once
// (ordering millions of keys), and the window must not freeze meanwhile. A
// stopped job finishes on its own thread, and every thread is waited for when
// the job goes.
class BackgroundJob {
public:
    BackgroundJob() = default;
    ~BackgroundJob() { StopAndWait(); }
    BackgroundJob(const BackgroundJob&) = delete;
    BackgroundJob& operator=(const BackgroundJob&) = delete;

    // An earlier job is stopped first.
    void Start(std::function<void(const std::atomic<bool>& stop)> work) {
        Stop();
        auto run = std::make_shared<Run>();
        run->thread = std::thread([run = run.get(), work = std::move(work)] {
            work(run->stop);
            run->running = false;
        });
        m_current = std::move(run);
    }

    // Asks the work to stop, without waiting for it.
    void Stop() {
        ReapFinished();
        if (m_current) {
            m_current->stop = true;
            m_stopped.push_back(std::move(m_current));
        }
    }

    // Asks every job to stop and waits until they all have.
    void StopAndWait() {
        Stop();
        for (const std::shared_ptr<Run>& run : m_stopped) {
            run->stop = true;
            run->thread.join();
        }
        m_stopped.clear();
    }

    bool Running() const { return m_current && m_current->running; }

private:
    struct Run {
        std::atomic<bool> stop{false};
        std::atomic<bool> running{true};
        std::thread thread;
    };

    void ReapFinished() {
        for (auto run = m_stopped.begin(); run != m_stopped.end();) {
            if (!(*run)->running) {
                (*run)->thread.join();
                run = m_stopped.erase(run);
            } else {
                ++run;
            }
        }
    }

    std::shared_ptr<Run> m_current;
    std::vector<std::shared_ptr<Run>> m_stopped;
};

}  // namespace tabulon::browse
