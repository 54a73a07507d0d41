/*
 * Hands a line to its sink without locking, or writes it to standard output under one shared lock
 * and flushes it.
 */
#include "support/console.h"

#include <cstdio>
#include <mutex>

namespace tarn {

void write_standard_output(const std::string& line) {
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void console_line(const ConsoleSink& sink, const std::string& line) {
    if (sink) {
        sink(line);
    } else {
        write_standard_output(line);
    }
}

} // namespace tarn
