/*
 * Runs debrief jobs on a worker thread, oldest first. add queues a job under the mutex and wakes
 * run, which writes it with the lock released and hands the result to post_. One condition
 * variable signals both new work to run and idleness to wait, hence notify_all throughout.
 */
#include "app/debrief_writer.h"

#include "scenario/catalogue.h"

namespace tarn {

// The thread starts here, in the initialiser list; thread_ is declared last so that everything run
// uses already exists.
DebriefWriter::DebriefWriter(std::function<void(std::function<void()>)> post)
    : post_(std::move(post)), thread_([this] { run(); }) {}

DebriefWriter::~DebriefWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void DebriefWriter::add(Job job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    changed_.notify_all();
}

void DebriefWriter::wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void DebriefWriter::run() {
    std::unique_lock lock(mutex_);
    while (true) {
        changed_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) {
            return; // stopping, with every job written
        }
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        // Set under the same lock as the pop, or wait could see an empty queue while this job is
        // still being written.
        busy_ = true;
        lock.unlock();
        DebriefWritten written;
        try {
            written = write_debrief(*job.record, job.html, job.placement, job.notes);
        } catch (const std::exception& e) {
            written = std::string("cannot write ") + path_to_utf8(job.html) + ": " + e.what();
        }
        if (job.done) {
            post_([done = std::move(job.done), written = std::move(written)] { done(written); });
        }
        lock.lock();
        busy_ = false;
        changed_.notify_all();
    }
}

} // namespace tarn
