#pragma once

#include <QMetaObject>
#include <QObject>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace tabulon::browse {

// Where the results of background work go: to a window while it lasts.
// Work posts from its own thread; once the window has closed the mailbox,
// what is posted is dropped, so work that outlives its window never reaches
// it.
class JobMailbox {
public:
    explicit JobMailbox(QObject* receiver) : m_receiver(receiver) {}

    // Runs act on the receiver's thread, unless the mailbox is closed first.
    template <typename Act>
    void Post(Act act) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_receiver) {
            QMetaObject::invokeMethod(m_receiver, std::move(act), Qt::QueuedConnection);
        }
    }

    // What the receiver has not run yet goes with it.
    void Close() {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_receiver = nullptr;
    }

private:
    std::mutex m_mutex;
    QObject* m_receiver;
};

// Work on a thread of its own that can be asked to stop: a survey, a sort or
// a filter over a whole table, while the window stays usable. The work reads
// stop and ends early when it is set.
//
// Nothing ever waits for the work: a stopped job ends on its own thread, and
// a window closes at once. So the work holds what it reads (the table) in
// shared ownership and reaches its window only through a mailbox.
class BackgroundJob {
public:
    BackgroundJob() = default;
    ~BackgroundJob() { Stop(); }
    BackgroundJob(const BackgroundJob&) = delete;
    BackgroundJob& operator=(const BackgroundJob&) = delete;

    // An earlier job is stopped first.
    void Start(std::function<void(const std::atomic<bool>& stop)> work) {
        Stop();
        auto stop = std::make_shared<std::atomic<bool>>(false);
        std::thread([stop, work = std::move(work)] { work(*stop); }).detach();
        m_stop = std::move(stop);
    }

    // Asks the work to stop, without waiting for it.
    void Stop() {
        if (m_stop) {
            *m_stop = true;
            m_stop.reset();
        }
    }

private:
    std::shared_ptr<std::atomic<bool>> m_stop;
};

}  // namespace tabulon::browse
