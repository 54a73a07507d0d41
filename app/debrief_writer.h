#pragma once

#include "app/debrief_files.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace tarn {

// Writes debriefs on a thread of its own, one after the other, so that laying out and
// writing a long session's PDF never holds up the window. Each job's result goes back
// through `post` (to the GUI thread). Going away waits for every job given.
class DebriefWriter {
public:
    struct Job {
        std::shared_ptr<const SessionRecord> record;
        std::filesystem::path html;
        Placement placement = Placement::NextFree;
        std::vector<std::string> notes;
        std::function<void(const DebriefWritten&)> done; // through `post`
    };

    explicit DebriefWriter(std::function<void(std::function<void()>)> post);
    ~DebriefWriter();
    DebriefWriter(const DebriefWriter&) = delete;
    DebriefWriter& operator=(const DebriefWriter&) = delete;

    void add(Job job);
    // Returns once every job given so far is written and its result posted.
    void wait();

private:
    void run();

    std::function<void(std::function<void()>)> post_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> jobs_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace tarn
