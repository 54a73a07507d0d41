#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <variant>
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
// mistake, shown with the usage; with nothing left the program starts as usual.
std::optional<CommandLineExit> unknown_arguments(const std::vector<std::string>& arguments);

// `arguments` without the options that the toolkit takes itself, with their values: what
// unknown_arguments() is given before the toolkit starts, so that a mistake is reported
// also where no display can be reached.
std::vector<std::string> without_toolkit_options(const std::vector<std::string>& arguments);

// `--debrief RECORD [OUT.html]`: the session record to write a debrief of, and where
// (empty: beside the record, under a name not yet taken).
struct DebriefRequest {
    std::filesystem::path record;
    std::filesystem::path html;
};

// A debrief asked for by `arguments` (first among them), or the exit for a malformed
// request; nothing when they ask for none.
std::optional<std::variant<DebriefRequest, CommandLineExit>>
debrief_option(const std::vector<std::string>& arguments);

// Writes the debrief that `request` asks for, without a window: status 0 and the files on
// standard output, or 1 and one line on standard error. `make_gui` is called once the
// record has been read, before the page is laid out: a QGuiApplication must exist then.
CommandLineExit run_debrief(const DebriefRequest& request,
                            const std::function<void()>& make_gui = {});

// Where no display is reachable, Qt's offscreen platform lays out the PDF. Before the
// QGuiApplication.
void use_offscreen_without_display();

} // namespace tarn
