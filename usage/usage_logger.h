#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace tarn {

// The append-only record of use: launches, scenario starts and ends, and closes, one
// line each, with the local time and the agency name. Records that cannot be written
// are dropped silently.
class UsageLogger {
public:
    explicit UsageLogger(std::filesystem::path log_dir = "logs");

    void log_app_launch(const std::string& agency = "Unknown");
    void log_scenario_started(const std::string& scenario_name,
                              const std::string& agency = "Unknown");
    void log_scenario_ended(const std::string& scenario_name, std::int64_t duration_seconds,
                            const std::string& agency = "Unknown");
    void log_session_end(std::int64_t duration_seconds, const std::string& agency = "Unknown");

    // Appends one whole record (with its closing line break) in a single write, or nothing.
    void _write_log(const std::string& record);

    const std::filesystem::path& log_dir() const { return log_dir_; }
    const std::filesystem::path& log_file() const { return log_file_; }

    // Seams: the local wall-clock time as "YYYY-MM-DD HH:MM:SS", and an observer that
    // sees every record that reached the file whole.
    std::function<std::string()> timestamp;
    std::function<void(const std::string& record)> on_record;

private:
    std::string stamped(const std::string& body) const;

    std::filesystem::path log_dir_;
    std::filesystem::path log_file_;
};

// The current local time in the record's form.
std::string local_timestamp();

} // namespace tarn
