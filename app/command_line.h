#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tarn {

// The program ends before any window or usage-log record: print `out` to standard
// output and `err` to standard error, then exit with `status`.
struct CommandLineExit {
    int status = 0;
    std::string out;
    std::string err;
};

// --help or --version among `arguments` (the program's name left out). Read before the
// GUI starts, so that a terminal without a display can ask too.
std::optional<CommandLineExit> informational_option(const std::vector<std::string>& arguments);

// Whatever is left after the toolkit took its own options (-platform, -style, ...) is a
// mistake; with nothing left the program starts as usual.
std::optional<CommandLineExit> unknown_arguments(const std::vector<std::string>& arguments);

} // namespace tarn
