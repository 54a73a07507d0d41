#include "record/record_recovery.h"

#include "scenario/catalogue.h"
#include "scenario/value_words.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <system_error>

namespace tarn {

namespace {

// The last few lines of a record: a quick look that spares reading every finished record
// at each start. A record whose end lies further back is read whole, and found finished.
constexpr std::streamoff TAIL_BYTES = 8 * 1024;

bool is_kind(const Json& event, const char* kind) {
    const Json* found = member(event, "event");
    return found != nullptr && *found == kind;
}

// The end of an interrupted session: when its last event happened, as far as the record
// knows.
Json interrupted_end(const SessionRecord& record) {
    const Json& last = record.events.back();
    const Json* t = member(last, "t");
    const double seconds = t != nullptr && t->is_number() ? t->get<double>() : 0.0;
    Json end{{"t", seconds},
             {"event", "end"},
             {"seconds", static_cast<std::int64_t>(std::max(0.0, std::floor(seconds)))},
             {"reason", "interrupted"}};
    if (const Json* wall = member(last, "wall"); wall != nullptr && wall->is_string()) {
        end["wall"] = *wall;
    }
    return end;
}

// A temporary file that a crash left while a debrief was being written. One that another
// running program is writing now is younger.
bool is_stale_part(const std::filesystem::directory_entry& entry) {
    const std::string name = path_to_utf8(entry.path().filename());
    std::error_code error;
    const auto written = entry.last_write_time(error);
    return !error && name.starts_with(".") && name.ends_with(".part") &&
           std::filesystem::file_time_type::clock::now() - written > std::chrono::hours(1);
}

bool is_record_name(const std::filesystem::path& file) {
    return file.extension() == RECORD_EXTENSION && !file.filename().string().starts_with(".");
}

} // namespace

bool record_has_end(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) {
        return false;
    }
    const std::streamoff size = in.tellg();
    const std::streamoff from = std::max<std::streamoff>(0, size - TAIL_BYTES);
    in.seekg(from);
    std::string tail(static_cast<std::size_t>(size - from), '\0');
    in.read(tail.data(), static_cast<std::streamsize>(tail.size()));
    // End's own lines follow its end event: any end among the last lines counts.
    std::size_t begin = from > 0 ? tail.find('\n') : 0; // the first line may be cut
    while (begin != std::string::npos && begin < tail.size()) {
        const std::size_t end = tail.find('\n', begin + 1);
        const std::size_t first = tail[begin] == '\n' ? begin + 1 : begin;
        const auto line =
            tail.substr(first, end == std::string::npos ? std::string::npos : end - first);
        if (line.find("\"end\"") != std::string::npos &&
            is_kind(Json::parse(line, nullptr, false), "end")) {
            return true;
        }
        begin = end;
    }
    return false;
}

std::vector<RecoveredRecord> finish_interrupted_records(const std::filesystem::path& folder) {
    std::vector<RecoveredRecord> finished;
    std::error_code error;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        std::error_code kind_error;
        if (!entry.is_regular_file(kind_error) || entry.is_symlink(kind_error)) {
            continue;
        }
        if (is_record_name(entry.path())) {
            files.push_back(entry.path());
        } else if (is_stale_part(entry)) {
            std::filesystem::remove(entry.path(), kind_error);
        }
    }
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        if (record_has_end(file)) {
            continue;
        }
        auto writer = SessionRecordWriter::reopen(file);
        if (!writer) {
            continue; // a running program's, or not ours to change
        }
        // Read again now that it is held: another program may have finished it meanwhile.
        auto record = read_session_record(file);
        if (!record || record->events.empty() || !is_kind(record->events.front(), "start") ||
            std::any_of(record->events.begin(), record->events.end(),
                        [](const Json& event) { return is_kind(event, "end"); })) {
            continue;
        }
        const Json end = interrupted_end(*record);
        if (!writer->append(end)) {
            continue;
        }
        record->events.push_back(end);
        finished.push_back({file, std::move(*record)});
    }
    return finished;
}

} // namespace tarn
