// One port from one thread to another: jobs queued on any thread run on the
// owner's thread, each once, in the order they were queued, never reordered.
//
// A job may itself ask for more window work (a report that shows the bar
// calls the seam's window functions): asked on the owner's thread while a
// job runs, that work is part of the running job and runs at once, in its
// place. It never waits behind later jobs, nor lets them run first. Asked on
// the owner's thread outside any job, it runs after what was queued before.
//
// `Lock` is any type with lock() and unlock() (a mutex, a slim lock).
#pragma once

#include <deque>
#include <functional>
#include <utility>

#include "base/Failures.h"

template <typename Lock>
class JobPort {
public:
    using Job = std::function<void()>;

    // From a thread other than the owner: the job joins the queue. True when
    // the queue was empty, so that the owner must be told (once) to run it.
    bool Queue(Job job) {
        lock_.lock();
        const bool first = jobs_.empty();
        try {
            jobs_.push_back(std::move(job));
        } catch (...) {
            lock_.unlock();
            throw;
        }
        lock_.unlock();
        return first;
    }

    // On the owner's thread.
    void RunHere(Job job) {
        if (running_ == 0) RunQueued();  // what was queued before comes first
        Run(job);
    }

    // On the owner's thread: runs the queued jobs, and those queued while
    // they run, in order. Inside a running job (a nested message loop) it
    // goes on with the queue where the outer run left it.
    void RunQueued() {
        for (;;) {
            Job job;
            lock_.lock();
            const bool any = !jobs_.empty();
            if (any) {
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            lock_.unlock();
            if (!any) return;
            Run(job);
        }
    }

private:
    void Run(Job& job) noexcept {
        ++running_;
        try {
            job();
        } catch (...) {
            // A window that cannot be updated now is updated by the next report.
            CountFailure(Failure::WindowJob);
        }
        --running_;
    }

    Lock lock_;
    std::deque<Job> jobs_;  // under lock_
    int running_ = 0;       // the owner's thread only: jobs running, nested included
};
