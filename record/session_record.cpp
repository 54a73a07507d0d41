/*
 * Writes session records as lines of JSON, reads them back, and makes their file names and time
 * texts. append() turns an event into one line, hands it to the OwnFile and then marks the Syncer
 * dirty, whose thread pushes the file to the disk. Writer and thread share the file through a
 * shared_ptr, and the Syncer's mutex guards the flags between them. read_session_record() goes the
 * other way and counts the lines it cannot use instead of failing on them.
 */
#include "record/session_record.h"

#include "record/own_file.h"
#include "scenario/catalogue.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <thread>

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
    // Years are counted from March, so that a leap day comes last and January and February belong
    // to the year before. For 1 January 1970: year 1969, era 4, year_of_era 369, day_of_year 306,
    // day_of_era 135080, and 584388 + 135080 - 719468 gives day 0.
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
    // The sign is split off first: an offset of -5400 seconds gives 90 minutes and so "-01:30".
    const std::int64_t minutes = (offset < 0 ? -offset : offset) / 60;
    std::array<char, 8> text{};
    std::snprintf(text.data(), text.size(), "%c%02d:%02d", offset < 0 ? '-' : '+',
                  static_cast<int>(minutes / 60), static_cast<int>(minutes % 60));
    return text.data();
}

} // namespace

struct SessionRecordWriter::Syncer {
    std::mutex mutex;
    std::condition_variable wake;
    bool dirty = false;
    bool stopping = false;
    std::thread thread;

    explicit Syncer(std::shared_ptr<OwnFile> file) {
        thread = std::thread([this, file = std::move(file)] { run(*file); });
    }
    ~Syncer() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        thread.join();
    }
    void written() {
        {
            std::lock_guard lock(mutex);
            dirty = true;
        }
        wake.notify_all();
    }
    // At most one sync a second, and a last one on stopping.
    void run(OwnFile& file) {
        std::unique_lock lock(mutex);
        while (true) {
            wake.wait(lock, [this] { return dirty || stopping; });
            if (dirty) {
                // Cleared before the sync, which runs without the lock: a line written meanwhile
                // sets the flag again and gets a later sync, and written() need not wait for the
                // disk.
                dirty = false;
                lock.unlock();
                file.sync();
                lock.lock();
            }
            if (stopping && !dirty) {
                return;
            }
            // Lines written during this pause share the next sync. Only stopping cuts it short;
            // the loop then syncs once more if dirty before it returns.
            wake.wait_for(lock, std::chrono::seconds(1), [this] { return stopping; });
        }
    }
};

SessionRecordWriter::SessionRecordWriter(std::unique_ptr<OwnFile> file)
    : file_(std::move(file)), syncer_(std::make_unique<Syncer>(file_)) {}

// Defined here, where Syncer is a complete type. syncer_ is declared after file_ and so is
// destroyed first, which joins the thread after its last sync.
SessionRecordWriter::~SessionRecordWriter() = default;

std::unique_ptr<SessionRecordWriter>
SessionRecordWriter::create(const std::filesystem::path& folder, const std::string& name) {
    const std::filesystem::path plain = utf8_to_path(name);
    auto file =
        OwnFile::create_new(folder, path_to_utf8(plain.stem()), path_to_utf8(plain.extension()));
    if (!file) {
        return nullptr;
    }
    return std::unique_ptr<SessionRecordWriter>(new SessionRecordWriter(std::move(file)));
}

std::unique_ptr<SessionRecordWriter>
SessionRecordWriter::reopen(const std::filesystem::path& file) {
    auto own = OwnFile::open_unheld(file);
    if (!own) {
        return nullptr;
    }
    return std::unique_ptr<SessionRecordWriter>(new SessionRecordWriter(std::move(own)));
}

const std::filesystem::path& SessionRecordWriter::file() const {
    return file_->file();
}

bool SessionRecordWriter::append(const Json& event) {
    // Without indentation, and with line breaks inside texts escaped, an event stays on one line.
    // Invalid UTF-8 is replaced; the default handler would throw.
    std::string line = event.dump(-1, ' ', false, Json::error_handler_t::replace);
    line += '\n';
    const bool whole = file_->append(line);
    if (whole) {
        syncer_->written();
    }
    return whole;
}

std::optional<SessionRecord> read_session_record(const std::filesystem::path& file) {
    std::error_code ignored;
    // On some platforms a directory opens as a stream, and would then pass for an empty record.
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
        // With exceptions off, a line that does not parse gives a discarded value, which is no
        // object and so is counted below.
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
    // Goes byte by byte: a letter of two UTF-8 bytes, such as "é", becomes two underscores.
    for (const char c : scenario_name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_';
        name += plain ? c : '_';
    }
    return fitting_stem(name, RECORD_EXTENSION) + RECORD_EXTENSION;
}

std::string wall_clock_text(std::time_t when) {
    return formatted(local_time(when), "%Y-%m-%dT%H:%M:%S") + utc_offset_text(when);
}

} // namespace tarn
