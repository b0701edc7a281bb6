// The port from the hook's thread to the windows: reports reach the windows
// in the order the hook made them, whether the window work is done by the
// report's job itself or by a window function the job calls.
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/Failures.h"
#include "input/JobPort.h"

namespace {

using Port = JobPort<std::mutex>;

// The windows as the seam drives them: each window function, called on the
// windows' thread, goes through the port too (as the program's does).
struct Windows {
    Port& port;
    std::vector<std::string> done;
    void Show(const std::string& what) {
        port.RunHere([this, what] { done.push_back(what); });
    }
};

TEST(JobPort, ReportsReachTheWindowsInOrder) {
    Port port;
    Windows windows{port, {}};
    // The hook reports; each report's job calls a window function.
    for (const char* report : {"label k", "label ka", "bar shown", "bar hidden"}) {
        port.Queue([&windows, report] { windows.Show(report); });
    }
    port.RunQueued();  // the windows' thread gets the announcement
    EXPECT_EQ(windows.done, (std::vector<std::string>{"label k", "label ka", "bar shown", "bar hidden"}));

    // Work the windows' thread asks for outside any job waits behind what
    // was queued before it.
    port.Queue([&windows] { windows.Show("queued"); });
    windows.Show("asked here");
    EXPECT_EQ(windows.done.back(), "asked here");
    EXPECT_EQ(windows.done[windows.done.size() - 2], "queued");
}

// A job that fails is counted; the jobs after it still run, in order.
TEST(JobPort, AFailedJobIsCountedAndTheRestRun) {
    ResetFailureCounts();
    Port port;
    std::vector<int> ran;
    port.Queue([&] { ran.push_back(1); });
    port.Queue([] { throw std::runtime_error("no window"); });
    port.Queue([&] { ran.push_back(3); });
    port.RunQueued();
    EXPECT_EQ(ran, (std::vector<int>{1, 3}));
    EXPECT_EQ(FailureCount(Failure::WindowJob), 1u);
}

// The hook's thread queues while the windows' thread runs what it finds:
// every job runs once, in the order queued.
TEST(JobPort, JobsFromAnotherThreadRunOnceInOrder) {
    Port port;
    std::vector<int> ran;
    constexpr int kJobs = 20000;
    std::thread hook([&] {
        for (int i = 0; i < kJobs; ++i) port.Queue([&ran, i] { ran.push_back(i); });
    });
    while (ran.size() < static_cast<std::size_t>(kJobs)) port.RunQueued();
    hook.join();
    port.RunQueued();
    ASSERT_EQ(ran.size(), static_cast<std::size_t>(kJobs));
    for (int i = 0; i < kJobs; ++i) ASSERT_EQ(ran[static_cast<std::size_t>(i)], i);
}

}  // namespace
