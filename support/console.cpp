#include "support/console.h"

#include <cstdio>
#include <mutex>

namespace tarn {
namespace {
std::mutex console_mutex;
ConsoleSink& current_sink() {
    static ConsoleSink sink;
    return sink;
}
} // namespace

void console_line(const std::string& line) {
    std::lock_guard lock(console_mutex);
    if (auto& sink = current_sink()) {
        sink(line);
        return;
    }
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void set_console_sink(ConsoleSink sink) {
    std::lock_guard lock(console_mutex);
    current_sink() = std::move(sink);
}

} // namespace tarn
