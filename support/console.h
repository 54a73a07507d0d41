#pragma once

#include <functional>
#include <string>

namespace tarn {

// Diagnostic lines for the console (standard output). Tests and the rehearsal
// console install a sink to see them; by default they go to stdout.
using ConsoleSink = std::function<void(const std::string& line)>;

void console_line(const std::string& line);

// Replaces the sink; an empty function restores standard output. Not thread-safe
// against concurrent console_line calls: install it before any worker starts.
void set_console_sink(ConsoleSink sink);

} // namespace tarn
