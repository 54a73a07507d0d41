/*
 * Follows a session through three states held in open_ and finished_: recording (open_ alone),
 * ending (both) and closed (neither). A start event in take() opens the record, an end event moves
 * it to ending, and take_finished() closes it. Events and transcript lines both go through
 * write(), which adds the wall clock, appends to the file if there is one and keeps the event in
 * memory. last_seconds_ carries the scenario time over to entries that bring none.
 */
#include "record/session_recorder.h"

#include "scenario/catalogue.h"

#include <cmath>
#include <system_error>

namespace tarn {

namespace {

// Tenths of a second are enough to order a session's events, and keep the lines short.
double tenths(double seconds) {
    // 12.34 becomes 123.4, then 123, then 12.3.
    return std::round(seconds * 10.0) / 10.0;
}

std::string without_line_breaks(const std::string& text) {
    // Only the outer line breaks go; those between lines of the text stay. A text of nothing but
    // line breaks comes back empty, and line() then drops it.
    const auto first = text.find_first_not_of('\n');
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of('\n') - first + 1);
}

bool is_kind(const Json* kind, const char* wanted) {
    return kind != nullptr && *kind == wanted;
}

} // namespace

SessionRecorder::SessionRecorder(std::filesystem::path folder) : folder_(std::move(folder)) {}

SessionRecorder::~SessionRecorder() = default;

std::optional<std::string> SessionRecorder::open(const std::string& scenario_name,
                                                 std::time_t wall) {
    writer_.reset();
    file_.reset();
    // A new object, not a cleared one: a KeptRecord given out earlier may still share the last
    // session's events.
    events_ = std::make_shared<SessionRecord>();
    open_ = true;
    finished_ = false;
    whole_ = true;
    reported_ = false;
    last_seconds_ = 0;
    if (folder_.empty()) {
        return std::nullopt; // no file is kept by design: none is missing
    }
    std::error_code ignored;
    std::filesystem::create_directories(folder_, ignored);
    writer_ = SessionRecordWriter::create(folder_, record_file_name(scenario_name, wall));
    if (writer_) {
        file_ = writer_->file();
        return std::nullopt;
    }
    whole_ = false;
    reported_ = true;
    return "SESSION RECORD CANNOT BE WRITTEN: " + path_to_utf8(folder_);
}

std::optional<std::string> SessionRecorder::take(std::optional<double> seconds,
                                                 const std::vector<Json>& events,
                                                 std::time_t wall) {
    if (seconds) {
        last_seconds_ = tenths(*seconds);
    }
    std::optional<std::string> problem;
    // Keeps the first problem of the batch; the events after it are still taken.
    auto keep = [&problem](std::optional<std::string> line) {
        if (line && !problem) {
            problem = std::move(line);
        }
    };
    for (const Json& event : events) {
        const Json* kind = member(event, "event");
        // Opens before the check below, so that the start event itself becomes the first entry of
        // the new record, even when another session was still open.
        if (is_kind(kind, "start")) {
            const Json* name = member(event, "scenario");
            keep(open(name != nullptr && name->is_string() ? name->get<std::string>() : "", wall));
        }
        if (!open_ || finished_) {
            continue;
        }
        Json stamped = event;
        if (const Json* t = member(stamped, "t"); t != nullptr && t->is_number()) {
            stamped["t"] = tenths(t->get<double>());
        } else {
            stamped["t"] = last_seconds_;
        }
        if (is_kind(kind, "end")) {
            // Read back from the stamped copy, so that it is already rounded, or is the old
            // last_seconds_ when the end event has no time.
            last_seconds_ = stamped["t"].get<double>(); // End's own lines carry its time
            if (!stamped.contains("reason")) {
                stamped["reason"] = "ended";
            }
        }
        keep(write(std::move(stamped), wall));
        if (is_kind(kind, "end")) {
            finished_ = true; // the lines that End writes still go in, until take_finished()
        }
    }
    return problem;
}

std::optional<std::string> SessionRecorder::line(const std::string& text,
                                                 std::optional<double> seconds, std::time_t wall) {
    if (seconds) {
        last_seconds_ = tenths(*seconds);
    }
    std::string shown = without_line_breaks(text);
    if (!open_ || shown.empty()) {
        return std::nullopt;
    }
    // finished_ is not checked here: transcript lines still go in after the end event, until
    // take_finished() clears open_.
    return write({{"t", last_seconds_}, {"event", "line"}, {"text", std::move(shown)}}, wall);
}

std::optional<std::string>
SessionRecorder::end_open_session(const std::string& reason, std::optional<double> seconds,
                                  std::optional<std::int64_t> whole_seconds, std::time_t wall) {
    if (!open_ || finished_) {
        return std::nullopt;
    }
    Json end{{"event", "end"}, {"reason", reason}};
    // Left out when unknown; take() then stamps the end with the last time seen.
    if (seconds) {
        end["t"] = *seconds;
    }
    if (whole_seconds) {
        end["seconds"] = *whole_seconds;
    }
    return take(seconds, {end}, wall);
}

std::optional<std::string> SessionRecorder::write(Json event, std::time_t wall) {
    event["wall"] = wall_clock_text(wall);
    const bool written = writer_ && writer_->append(event);
    // Kept whether or not the file took it, so the events in memory can be more complete than the
    // file; whole_ tells the two cases apart.
    events_->events.push_back(std::move(event));
    if (written || !writer_) {
        return std::nullopt;
    }
    whole_ = false;
    if (reported_) {
        return std::nullopt;
    }
    reported_ = true;
    return "SESSION RECORD CANNOT BE WRITTEN: " + path_to_utf8(writer_->file());
}

std::optional<KeptRecord> SessionRecorder::take_finished() {
    if (!finished_) {
        return std::nullopt;
    }
    finished_ = false;
    open_ = false;
    // Destroying the writer waits for its last sync. file_ stays set, so file() still names this
    // record.
    writer_.reset();
    return KeptRecord{file_, events_, whole_};
}

std::optional<KeptRecord> SessionRecorder::held() const {
    if (!events_) {
        return std::nullopt;
    }
    // write() goes on adding to events_ while the session is open, so the caller gets a copy; once
    // it is closed, sharing is enough.
    auto record = open_ ? std::make_shared<const SessionRecord>(*events_) : events_;
    return KeptRecord{file_, std::move(record), whole_};
}

std::optional<double> SessionRecorder::ending_seconds() const {
    if (!finished_) {
        return std::nullopt;
    }
    return last_seconds_;
}

} // namespace tarn
