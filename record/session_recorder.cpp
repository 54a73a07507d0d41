#include "record/session_recorder.h"

#include "scenario/catalogue.h"

#include <cmath>
#include <system_error>

namespace tarn {

namespace {

// A name not yet taken in `folder`: two sessions begun in the same second keep two files.
std::filesystem::path free_file(const std::filesystem::path& folder, const std::string& name) {
    std::filesystem::path file = folder / name;
    const std::string stem = file.stem().string();
    std::error_code ignored;
    for (int n = 2; std::filesystem::exists(file, ignored) && n < 1000; ++n) {
        file = folder / (stem + "-" + std::to_string(n) + ".jsonl");
    }
    return file;
}

// Tenths of a second are enough to order a session's events, and keep the lines short.
double tenths(double seconds) {
    return std::round(seconds * 10.0) / 10.0;
}

std::string without_line_breaks(const std::string& text) {
    const auto first = text.find_first_not_of('\n');
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of('\n') - first + 1);
}

} // namespace

SessionRecorder::SessionRecorder(std::filesystem::path folder) : folder_(std::move(folder)) {}

void SessionRecorder::open(const std::string& scenario_name, std::time_t wall) {
    writer_.reset();
    finished_ = false;
    reported_ = false;
    last_seconds_ = 0;
    if (folder_.empty()) {
        return;
    }
    std::error_code ignored;
    std::filesystem::create_directories(folder_, ignored);
    file_ = free_file(folder_, record_file_name(scenario_name, wall));
    writer_.emplace(*file_);
}

std::optional<std::string> SessionRecorder::take(std::optional<double> seconds,
                                                 const std::vector<Json>& events,
                                                 std::time_t wall) {
    if (seconds) {
        last_seconds_ = tenths(*seconds);
    }
    std::optional<std::string> problem;
    for (const Json& event : events) {
        const Json* kind = member(event, "event");
        if (kind != nullptr && *kind == "start") {
            const Json* name = member(event, "scenario");
            open(name != nullptr && name->is_string() ? name->get<std::string>() : "", wall);
        }
        if (!writer_) {
            continue;
        }
        Json stamped = event;
        if (const Json* t = member(stamped, "t"); t != nullptr && t->is_number()) {
            stamped["t"] = tenths(t->get<double>());
        } else {
            stamped["t"] = last_seconds_;
        }
        if (auto line = write(std::move(stamped), wall); line && !problem) {
            problem = line;
        }
        if (kind != nullptr && *kind == "end") {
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
    if (!writer_ || shown.empty()) {
        return std::nullopt;
    }
    return write({{"t", last_seconds_}, {"event", "line"}, {"text", std::move(shown)}}, wall);
}

std::optional<std::string> SessionRecorder::write(Json event, std::time_t wall) {
    event["wall"] = wall_clock_text(wall);
    if (writer_->append(event) || reported_) {
        return std::nullopt;
    }
    reported_ = true;
    return "SESSION RECORD ERROR: cannot write " + path_to_utf8(writer_->file());
}

std::optional<std::filesystem::path> SessionRecorder::take_finished() {
    if (!finished_) {
        return std::nullopt;
    }
    finished_ = false;
    writer_.reset();
    return file_;
}

} // namespace tarn
