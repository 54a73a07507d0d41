#pragma once

#include <functional>
#include <string>

namespace tarn {

// Where diagnostic lines go. Each part that writes them is given its sink by the one that
// builds it, so that two application objects in one process keep their lines apart; an
// empty sink is the console (standard output). A sink may be called from any thread.
using ConsoleSink = std::function<void(const std::string& line)>;

// Writes one whole line to standard output; lines from several threads never mix.
void write_standard_output(const std::string& line);

// Writes `line` to `sink`, or to standard output when the sink is empty.
void console_line(const ConsoleSink& sink, const std::string& line);

} // namespace tarn
