#include "record/session_record.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace tarn {

namespace {

std::tm local_time(std::time_t when) {
    std::tm parts{};
#ifdef _WIN32
    localtime_s(&parts, &when);
#else
    localtime_r(&when, &parts);
#endif
    return parts;
}

std::string formatted(const std::tm& parts, const char* format) {
    std::array<char, 64> text{};
    const std::size_t length = std::strftime(text.data(), text.size(), format, &parts);
    return {text.data(), length};
}

std::tm utc_time(std::time_t when) {
    std::tm parts{};
#ifdef _WIN32
    gmtime_s(&parts, &when);
#else
    gmtime_r(&when, &parts);
#endif
    return parts;
}

// Seconds since 1970 of the calendar time in `parts`, read as if it were UTC.
std::int64_t calendar_seconds(const std::tm& parts) {
    const std::int64_t month = parts.tm_mon + 1;
    const std::int64_t year = parts.tm_year + 1900 - (month <= 2 ? 1 : 0);
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t year_of_era = year - era * 400;
    const std::int64_t day_of_year =
        (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + parts.tm_mday - 1;
    const std::int64_t day_of_era =
        year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    const std::int64_t days = era * 146097 + day_of_era - 719468;
    return days * 86400 + parts.tm_hour * 3600 + parts.tm_min * 60 + parts.tm_sec;
}

// "+01:00": the local offset from UTC at `when`. Computed rather than taken from "%z",
// which some C runtimes write as the zone's name.
std::string utc_offset_text(std::time_t when) {
    const std::int64_t offset =
        calendar_seconds(local_time(when)) - calendar_seconds(utc_time(when));
    const std::int64_t minutes = (offset < 0 ? -offset : offset) / 60;
    std::array<char, 8> text{};
    std::snprintf(text.data(), text.size(), "%c%02d:%02d", offset < 0 ? '-' : '+',
                  static_cast<int>(minutes / 60), static_cast<int>(minutes % 60));
    return text.data();
}

bool push_to_disk(std::FILE* file) {
    if (std::fflush(file) != 0) {
        return false;
    }
#ifdef _WIN32
    return _commit(_fileno(file)) == 0;
#else
    return ::fsync(::fileno(file)) == 0;
#endif
}

bool ends_mid_line(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in || in.tellg() <= 0) {
        return false;
    }
    in.seekg(-1, std::ios::end);
    char last = '\n';
    in.get(last);
    return last != '\n';
}

} // namespace

SessionRecordWriter::SessionRecordWriter(std::filesystem::path file) : file_(std::move(file)) {}

bool SessionRecordWriter::append(const Json& event) {
    std::string line;
    if (may_end_mid_line_ && ends_mid_line(file_)) {
        line += '\n'; // close the line a failed write left, so this one is read
    }
    line += event.dump(-1, ' ', false, Json::error_handler_t::replace);
    line += '\n';
#ifdef _WIN32
    std::FILE* out = _wfopen(file_.c_str(), L"ab");
#else
    std::FILE* out = std::fopen(file_.c_str(), "ab");
#endif
    if (out == nullptr) {
        return false;
    }
    const bool whole = std::fwrite(line.data(), 1, line.size(), out) == line.size();
    const bool pushed = push_to_disk(out);
    const bool closed = std::fclose(out) == 0;
    may_end_mid_line_ = !(whole && pushed && closed);
    return !may_end_mid_line_;
}

std::optional<SessionRecord> read_session_record(const std::filesystem::path& file) {
    std::error_code ignored;
    if (std::filesystem::is_directory(file, ignored)) {
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    SessionRecord record;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty()) {
            continue;
        }
        Json event = Json::parse(line, nullptr, false);
        if (event.is_object()) {
            record.events.push_back(std::move(event));
        } else {
            ++record.unreadable_lines;
        }
    }
    return record;
}

std::string record_file_name(const std::string& scenario_name, std::time_t started) {
    std::string name = formatted(local_time(started), "%Y-%m-%d_%H-%M-%S") + "_";
    for (const char c : scenario_name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_';
        name += plain ? c : '_';
    }
    return name + ".jsonl";
}

std::string wall_clock_text(std::time_t when) {
    return formatted(local_time(when), "%Y-%m-%dT%H:%M:%S") + utc_offset_text(when);
}

} // namespace tarn
