#include "usage/usage_logger.h"

#include "usage/append_file.h"

#include <ctime>
#include <system_error>

namespace tarn {

namespace {
// A name with a line break in it must not forge a second record.
std::string one_line(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    return text;
}
} // namespace

std::string local_timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &local);
    return buffer;
}

UsageLogger::UsageLogger(std::filesystem::path log_dir)
    : timestamp(local_timestamp), log_dir_(std::move(log_dir)),
      log_file_(log_dir_ / "usage_log.txt") {
    std::error_code ec;
    if (!std::filesystem::exists(log_dir_, ec) && !ec) {
        std::filesystem::create_directories(log_dir_, ec);
    }
}

std::string UsageLogger::stamped(const std::string& body) const {
    return "[" + timestamp() + "] " + one_line(body) + "\n";
}

void UsageLogger::log_app_launch(const std::string& agency) {
    _write_log(stamped("APP LAUNCHED - Agency: " + agency));
}

void UsageLogger::log_scenario_started(const std::string& scenario_name,
                                       const std::string& agency) {
    _write_log(stamped("SCENARIO STARTED - " + scenario_name + " - Agency: " + agency));
}

void UsageLogger::log_scenario_ended(const std::string& scenario_name,
                                     std::int64_t duration_seconds, const std::string& agency) {
    _write_log(stamped("SCENARIO ENDED - " + scenario_name + " - Duration: " +
                       std::to_string(duration_seconds / 60) + "m - Agency: " + agency));
}

void UsageLogger::log_session_end(std::int64_t duration_seconds, const std::string& agency) {
    _write_log(stamped("APP CLOSED - Session Duration: " + std::to_string(duration_seconds / 60) +
                       "m - Agency: " + agency));
}

void UsageLogger::_write_log(const std::string& record) {
    if (on_record) {
        on_record(record.ends_with('\n') ? record.substr(0, record.size() - 1) : record);
    }
    append_whole_record(log_file_, record);
}

} // namespace tarn
