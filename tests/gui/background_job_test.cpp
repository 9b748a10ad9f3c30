// Background work in the browse window is never waited for: a window that
// closes, or a job that another replaces, goes on at once while the work
// ends on its own thread, told to stop.

#include <gtest/gtest.h>

#include <future>
#include <memory>

#include "browse/qt/BackgroundJob.h"

namespace tabulon::browse {
namespace {

TEST(BackgroundJobTest, NeitherAnEndNorANewJobWaitsForTheWork) {
    enum class Then { JobGoes, AnotherStarts };
    for (const Then then : {Then::JobGoes, Then::AnotherStarts}) {
        SCOPED_TRACE(then == Then::JobGoes ? "the job goes" : "another job starts");
        std::promise<void> release;
        const std::shared_future<void> released = release.get_future().share();
        auto ended = std::make_shared<std::promise<bool>>();
        std::future<bool> toldToStop = ended->get_future();
        {
            BackgroundJob job;
            // The work cannot end before the test lets it, after the job has
            // gone or been replaced: a job that waited would never return.
            job.Start([released, ended](const std::atomic<bool>& stop) {
                released.wait();
                ended->set_value(stop.load());
            });
            if (then == Then::AnotherStarts) {
                job.Start([](const std::atomic<bool>&) {});
            }
        }
        release.set_value();
        EXPECT_TRUE(toldToStop.get());
    }
}

}  // namespace
}  // namespace tabulon::browse
