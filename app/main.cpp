/*
 * Runs the program from its arguments to its exit status. Informational options and debrief
 * requests are answered first and return without starting the main program. Otherwise the
 * arguments are checked, the application object is created and given its identity and fonts, and
 * the program runs in the event loop until it ends.
 */
#include "app/app_constants.h"
#include "app/command_line.h"
#include "app/startup.h"
#include "app/widget_style.h"

#include <QApplication>
#include <QIcon>
#include <QSettings>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<std::string> arguments_of(int argc, char* argv[]) {
    // Leaves out the program's name; with an argc of 0 there is none to skip and the range is
    // empty.
    return {argv + (argc > 0 ? 1 : 0), argv + argc};
}

int finish(const tarn::CommandLineExit& exit) {
    std::fputs(exit.out.c_str(), stdout);
    std::fputs(exit.err.c_str(), stderr);
    return exit.status;
}

// The icons that the build draws from the logo (app/icons.cmake); none where it cannot.
QIcon program_icon() {
    QIcon icon;
    for (int size : {48, 64, 128, 256}) {
        icon.addFile(QString(":/icons/tarnsim-%1.png").arg(size), QSize(size, size));
    }
    return icon;
}

} // namespace

int main(int argc, char* argv[]) {
    if (auto exit = tarn::informational_option(arguments_of(argc, argv))) {
        return finish(*exit);
    }
    if (auto debrief = tarn::debrief_option(arguments_of(argc, argv))) {
        if (const auto* exit = std::get_if<tarn::CommandLineExit>(&*debrief)) {
            return finish(*exit);
        }
        // The one line of the outcome, without the toolkit's own notices around it.
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        // Declared outside the callback that fills it, so the application object lives until
        // run_debrief has returned.
        std::unique_ptr<QGuiApplication> gui;
        return finish(tarn::run_debrief(std::get<tarn::DebriefRequest>(*debrief), [&] {
            tarn::use_offscreen_without_display();
            gui = std::make_unique<QGuiApplication>(argc, argv);
        }));
    }
    // Before the toolkit's platform starts, which aborts where no display can be reached.
    if (auto exit =
            tarn::unknown_arguments(tarn::without_toolkit_options(arguments_of(argc, argv)))) {
        return finish(*exit);
    }
    QApplication application(argc, argv);
    // QApplication takes the options it recognises out of argc and argv, so this second check sees
    // only what it left, including anything the first check had set aside as a toolkit option.
    if (auto exit = tarn::unknown_arguments(arguments_of(argc, argv))) {
        return finish(*exit);
    }
    QApplication::setApplicationVersion(tarn::APP_VERSION);
    QGuiApplication::setDesktopFileName(tarn::APP_ID);
    QApplication::setWindowIcon(program_icon());
    tarn::install_font_substitutions();
    tarn::StartupOptions options;
    options.settings = std::make_shared<QSettings>("tarnsim", "tarnsim");
    auto program = tarn::start_program(options);
    // Without a program there is no event loop to enter, and the exit status is still 0.
    if (!program) {
        return 0;
    }
    const int status = application.exec();
    tarn::end_program(*program, status);
}
