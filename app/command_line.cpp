#include "app/command_line.h"

#include "app/app_constants.h"

namespace tarn {

namespace {

std::string help_text() {
    return std::string("Usage: tarnsim [--help | --version]\n\n") + APP_TITLE + " - " +
           APP_FULL_NAME +
           ",\na training simulator for prehospital emergency care.\n"
           "Without options it shows the licence agreement, then the main window.\n\n"
           "Options:\n"
           "  -h, --help     show this help and exit\n"
           "  -v, --version  show the version and exit\n\n"
           "Qt's own options, such as -platform and -style, are accepted as well.\n";
}

} // namespace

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

std::optional<CommandLineExit> unknown_arguments(const std::vector<std::string>& arguments) {
    if (arguments.empty()) {
        return std::nullopt;
    }
    const std::string& first = arguments.front();
    const std::string what = first.starts_with('-') ? "unknown option" : "unexpected argument";
    return CommandLineExit{.status = 2,
                           .out = {},
                           .err = "tarnsim: " + what + " '" + first +
                                  "'\nTry 'tarnsim --help' for more information.\n"};
}

} // namespace tarn
