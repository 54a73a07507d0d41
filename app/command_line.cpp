/*
 * Turns the program's arguments into an immediate exit or a debrief written without a window. Each
 * of the option readers returns nothing when the arguments do not concern it, so a caller can try
 * them in turn and go on to a normal start. Exit status 0 means done, 1 a debrief that failed and
 * 2 a malformed command line.
 */
#include "app/command_line.h"

#include "app/app_constants.h"
#include "app/debrief_files.h"
#include "scenario/catalogue.h"

#include <QtGlobal>
#include <algorithm>
#include <span>
#include <string_view>

namespace tarn {

namespace {

constexpr const char* USAGE = "Usage: tarnsim [--help | --version]\n"
                              "       tarnsim --debrief RECORD [OUT.html]\n";

// The toolkit's own options: those followed by a value, then those without one.
constexpr std::string_view TOOLKIT_VALUE_OPTIONS[] = {
    "platform",    "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
    "qwindowicon", "qwindowtitle",       "session",       "style",  "stylesheet",
    "display",     "geometry",           "title",         "name",   "visual"};
constexpr std::string_view TOOLKIT_FLAGS[] = {"reverse", "widgetcount", "nograb",
                                              "dograb",  "sync",        "testability"};

bool one_of(std::string_view name, std::span<const std::string_view> names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::string help_text() {
    return std::string(USAGE) + "\n" + APP_TITLE + " - " + APP_FULL_NAME +
           ",\na training simulator for prehospital emergency care.\n"
           "Without options it shows the licence agreement, then the main window.\n\n"
           "Options:\n"
           "  -h, --help     show this help and exit\n"
           "  -v, --version  show the version and exit\n"
           "  --debrief RECORD [OUT.html]\n"
           "                 write the debrief of a session record (a .jsonl file of the\n"
           "                 sessions folder) and its PDF, without a window: to OUT.html and\n"
           "                 OUT.pdf, replacing them, or beside the record under a free name\n\n"
           "Qt's own options, such as -platform and -style, are accepted as well.\n";
}

} // namespace

// An option counts at any position and the first match wins: "--version --help" prints the
// version.
std::optional<CommandLineExit> informational_option(const std::vector<std::string>& arguments) {
    for (const std::string& argument : arguments) {
        if (argument == "--help" || argument == "-h") {
            return CommandLineExit{.status = 0, .out = help_text(), .err = {}};
        }
        if (argument == "--version" || argument == "-v") {
            return CommandLineExit{
                .status = 0, .out = std::string("tarnsim ") + APP_VERSION + "\n", .err = {}};
        }
    }
    return std::nullopt;
}

// Only the first argument is looked at; a --debrief further back gives nothing here.
std::optional<std::variant<DebriefRequest, CommandLineExit>>
debrief_option(const std::vector<std::string>& arguments) {
    if (arguments.empty() || arguments.front() != "--debrief") {
        return std::nullopt;
    }
    // The count includes --debrief itself: two arguments name the record, three add the page.
    if (arguments.size() < 2 || arguments.size() > 3) {
        return CommandLineExit{.status = 2,
                               .out = {},
                               .err = "tarnsim: --debrief needs a session record and at most "
                                      "one page to write\nTry 'tarnsim --help' for more "
                                      "information.\n"};
    }
    // The page stays empty unless given, which run_debrief() reads as "beside the record".
    DebriefRequest request{utf8_to_path(arguments[1]), {}};
    if (arguments.size() == 3) {
        request.html = utf8_to_path(arguments[2]);
    }
    return request;
}

// The record is read and checked for events before make_gui runs, so a bad record is reported
// without the GUI being started. Failures come back as a CommandLineExit with status 1.
CommandLineExit run_debrief(const DebriefRequest& request, const std::function<void()>& make_gui) {
    const auto failed = [](const std::string& problem) {
        return CommandLineExit{.status = 1, .out = {}, .err = "tarnsim: " + problem + "\n"};
    };
    const auto record = read_session_record(request.record);
    if (!record) {
        return failed("cannot read the session record " + path_to_utf8(request.record));
    }
    if (record->events.empty()) {
        return failed("no events in the session record " + path_to_utf8(request.record));
    }
    // The default argument is an empty function, which tests false; the caller must then already
    // have its QGuiApplication.
    if (make_gui) {
        make_gui();
    }
    // An empty page decides both the name and how it is placed: "a/run.jsonl" aims at "a/run.html"
    // but moves to a free name if need be, while a page named by the user is replaced.
    const bool beside = request.html.empty();
    const auto html =
        beside ? std::filesystem::path(request.record).replace_extension(".html") : request.html;
    const DebriefWritten written =
        write_debrief(*record, html, beside ? Placement::NextFree : Placement::Replace,
                      debrief_notes(*record, request.record, true));
    if (const auto* problem = std::get_if<std::string>(&written)) {
        return failed(*problem);
    }
    // The paths printed are the ones write_debrief() returns, since with NextFree they can differ
    // from the name asked for.
    const auto& files = std::get<DebriefFiles>(written);
    return {.status = 0,
            .out = path_to_utf8(files.html) + "\n" + path_to_utf8(files.pdf) + "\n",
            .err = {}};
}

void use_offscreen_without_display() {
#ifndef _WIN32
    // A variable that is unset and one set to nothing both count as empty. A platform the user has
    // chosen is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
#endif
}

std::optional<CommandLineExit> unknown_arguments(const std::vector<std::string>& arguments) {
    if (arguments.empty()) {
        return std::nullopt;
    }
    // Only the first leftover is reported, worded by whether it starts with a dash.
    const std::string& first = arguments.front();
    const std::string what = first.starts_with('-') ? "unknown option" : "unexpected argument";
    return CommandLineExit{.status = 2,
                           .out = {},
                           .err = "tarnsim: " + what + " '" + first + "'\n" + USAGE +
                                  "Try 'tarnsim --help' for more information.\n"};
}

// Walks the arguments once and copies what Qt would not take, in the same order. An option
// followed by its value moves the index on by two.
std::vector<std::string> without_toolkit_options(const std::vector<std::string>& arguments) {
    std::vector<std::string> left;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Plain words, empty arguments and a lone "-" are not options and stay.
        if (argument.size() < 2 || argument[0] != '-') {
            left.push_back(argument);
            continue;
        }
        std::string_view name(argument);
        // One dash or two are alike: "-style" and "--style" both become "style".
        name.remove_prefix(name.starts_with("--") ? 2 : 1);
        const auto equals = name.find('=');
        if (name.starts_with("qmljsdebugger=")) {
            continue;
        }
        // Without "=" the position is npos and substr() yields the whole name, so one test serves
        // both "style" and "style=fusion".
        if (one_of(name.substr(0, equals), TOOLKIT_VALUE_OPTIONS)) {
            // "-style fusion" takes the next argument; "-style=fusion" holds its value.
            if (equals == std::string_view::npos && i + 1 < arguments.size()) {
                // The value is skipped unseen, even if it starts with a dash. An option that comes
                // last has no value to skip and is dropped alone.
                ++i;
            }
            continue;
        }
        // A flag takes no value, so "-sync=1" is not matched and stays in the list as a mistake.
        if (equals == std::string_view::npos && one_of(name, TOOLKIT_FLAGS)) {
            continue;
        }
        left.push_back(argument);
    }
    return left;
}

} // namespace tarn
