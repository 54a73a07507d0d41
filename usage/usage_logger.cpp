#include "usage/usage_logger.h"

#include "usage/append_file.h"

#include <cstdio>
#include <ctime>
#include <string_view>
#include <system_error>

namespace tarn {

namespace {

void append_escape(std::string& out, const char* form, unsigned code) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, form, code);
    out += buffer;
}

// The length of a UTF-8 character that moves or rewrites the line when printed, in `text`
// at `i`: C1 controls (U+0080 to U+009F), the line and paragraph separators, and the
// marks that reorder text. Zero for any other character.
std::size_t unicode_control_at(std::string_view text, std::size_t i, unsigned& code) {
    const auto byte = [&](std::size_t k) {
        return k < text.size() ? static_cast<unsigned char>(text[k]) : 0u;
    };
    if (byte(i) == 0xC2 && byte(i + 1) >= 0x80 && byte(i + 1) <= 0x9F) {
        code = byte(i + 1);
        return 2;
    }
    if (byte(i) == 0xE2 && (byte(i + 1) == 0x80 || byte(i + 1) == 0x81)) {
        code = 0x2000 + ((byte(i + 1) & 0x3F) << 6) + (byte(i + 2) & 0x3F);
        const bool separator_or_embedding = code >= 0x2028 && code <= 0x202E;
        const bool isolate = code >= 0x2066 && code <= 0x2069;
        if ((byte(i + 2) & 0xC0) == 0x80 && (separator_or_embedding || isolate)) {
            return 3;
        }
    }
    return 0;
}

// A record stays one printable line: a line break in a name must not forge a second
// record, and no other control character may reach a terminal that prints the log.
std::string one_line(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        unsigned code = 0;
        if (c == '\n' || c == '\r') {
            out += ' ';
            ++i;
        } else if (c < 0x20 || c == 0x7F) {
            append_escape(out, "\\x%02X", c);
            ++i;
        } else if (std::size_t length = unicode_control_at(text, i, code)) {
            append_escape(out, "\\u%04X", code);
            i += length;
        } else {
            out += text[i++];
        }
    }
    return out;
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
    if (append_whole_record(log_file_, record) && on_record) {
        on_record(record.ends_with('\n') ? record.substr(0, record.size() - 1) : record);
    }
}

} // namespace tarn
