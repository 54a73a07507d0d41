/*
 * Reads the three folder options, sets up Qt without a screen and lets a Rehearsal carry out the
 * commands on standard input, with its result as the exit status. The platform variable must be
 * set before the QApplication is built, because Qt reads it then.
 */
#include "app/widget_style.h"
#include "scenario/catalogue.h"
#include "tools/rehearse/rehearsal.h"

#include <QApplication>
#include <cstring>
#include <iostream>

namespace {

int usage() {
    std::cerr << "usage: tarnsim-rehearse [--resources DIR] [--program-data DIR] [--app-dir DIR] < "
                 "commands\n";
    return 2;
}

} // namespace

int main(int argc, char* argv[]) {
    tarn::RehearsalOptions options;
    for (int i = 1; i < argc; ++i) {
        // An option given last, without its value, falls through to the usage text and status 2.
        bool has_value = i + 1 < argc;
        if (std::strcmp(argv[i], "--resources") == 0 && has_value) {
            options.resources = std::filesystem::absolute(tarn::utf8_to_path(argv[++i]));
        } else if (std::strcmp(argv[i], "--program-data") == 0 && has_value) {
            options.program_data = std::filesystem::absolute(tarn::utf8_to_path(argv[++i]));
        } else if (std::strcmp(argv[i], "--app-dir") == 0 && has_value) {
            options.app_dir = std::filesystem::absolute(tarn::utf8_to_path(argv[++i]));
        } else {
            return usage();
        }
    }
    // Offscreen always; options of its own (a screens file: "offscreen:configfile=F") are kept.
    if (!qgetenv("QT_QPA_PLATFORM").startsWith("offscreen:")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Qt is shown only the program name. QApplication keeps a reference to this count, so it must
    // live as long as the application.
    int qt_argc = 1;
    QApplication application(qt_argc, argv);
    tarn::install_font_substitutions();
    tarn::Rehearsal rehearsal(options, std::cout);
    return rehearsal.run(std::cin);
}
