/*
 * Assembles the program from its options and ends it. start_program() fills a Program step by
 * step: clock and message sink, usage log, agreement, main window, then the application object,
 * which gets plain pointers to the earlier parts. Those parts must therefore outlive it, which the
 * member order of Program ensures. end_program() takes the Program apart before it ends the
 * process.
 */
#include "app/startup.h"

#include "app/agreement_dialog.h"
#include "app/app_constants.h"
#include "app/paths.h"
#include "app/splash.h"
#include "app/window_geometry.h"
#include "support/clock.h"
#include "voice/listen_loop.h"

#include <cstdio>
#include <cstdlib>

namespace tarn {

DataFolder data_folder_for(const StartupOptions& options, const std::string& subfolder) {
    // An installed program's folder belongs to the package manager, even where it could
    // be written (as root).
    const bool app_dir_holds_data = options.app_dir || install_layout() != Layout::system;
    return choose_data_folder(options.app_dir.value_or(app_dir()), app_dir_holds_data,
                              options.user_data_dir.value_or(user_data_dir()), subfolder);
}

std::filesystem::path model_folder(const std::filesystem::path& resources,
                                   const std::filesystem::path& user_dir) {
    // One kind of separator in the path that the console line shows on Windows.
    std::filesystem::path own = (user_dir / MODEL_FOLDER_NAME).make_preferred();
    std::error_code error;
    // An empty user_dir would turn `own` into a relative path that depends on the working
    // directory, so it is ruled out first. With the error code, a folder that cannot be examined
    // counts as absent and does not throw.
    if (!user_dir.empty() && std::filesystem::exists(own, error)) {
        return own;
    }
    return (resources / MODEL_FOLDER_NAME).make_preferred();
}

std::function<ListenSeams(AudioQueue&)>
default_listen_seams(const std::filesystem::path& resources,
                     const std::filesystem::path& user_dir) {
    std::filesystem::path model = model_folder(resources, user_dir);
    // The path is copied into the function, which runs later, when the application object starts
    // listening. The folder is chosen once, here.
    return [model](AudioQueue& queue) { return vosk_listen_seams(queue, model); };
}

std::optional<Program> start_program(const StartupOptions& options) {
    Program program;
    program.audio_queue = std::make_shared<AudioQueue>();
    Clock* clock = options.clock;
    if (clock == nullptr) {
        program.own_clock = std::make_unique<SteadyClock>();
        clock = program.own_clock.get();
    }
    MessageSink* messages = options.messages;
    if (messages == nullptr) {
        program.own_messages = std::make_unique<QtMessageSink>();
        messages = program.own_messages.get();
    }
    std::filesystem::path resources = options.resource_root.value_or(resource_path(""));
    const DataFolder logs = data_folder_for(options, "logs");

    program.usage_logger = std::make_unique<UsageLogger>(logs.path);
    if (options.on_logger_created) {
        options.on_logger_created(*program.usage_logger);
    }
    program.usage_logger->log_app_launch(AGENCY_NAME);
    // Taken before the agreement is shown, so the session length logged at closing includes the
    // time spent reading it.
    double session_start_time = clock->now();

    // The launch record is already written at this point, so a declined start still leaves one in
    // the usage log.
    if (options.show_agreement && !show_eula(resources / EULA_FILE_NAME)) {
        return std::nullopt;
    }

    program.root = std::make_unique<MainWindow>();
    // The sink exists before the window does, and only a sink made here is given the window as its
    // parent; one from the options is left alone.
    if (program.own_messages) {
        program.own_messages->set_parent(program.root.get());
    }
    // Both delays count from here, before the application object is built.
    if (options.show_splash) {
        program.root->hide();
        show_splash(program.root.get(), resources / LOGO_FILE_NAME);
        QWidget* root = program.root.get();
        // The window owns the timer. At 3200 ms it appears 200 ms after the splash is told to
        // close.
        schedule(root, MAIN_WINDOW_SHOW_MS, [root] { root->show(); });
    }

    AppServices services;
    // Copies just the AppSeams part of the options; the fields below are filled in one by one.
    static_cast<AppSeams&>(services) = options;
    services.clock = clock;
    services.messages = messages;
    services.usage_logger = program.usage_logger.get();
    services.resource_root = resources;
    services.program_data_root = options.program_data_root.value_or(resource_path(""));
    services.agency_name = AGENCY_NAME;
    services.session_start_time = session_start_time;
    services.audio_queue = program.audio_queue;
    services.settings = options.settings;
    services.records_folder = data_folder_for(options, "sessions").path;
    if (!services.listen_seams) {
        services.listen_seams =
            default_listen_seams(resources, options.user_data_dir.value_or(user_data_dir()));
    }
    program.app = std::make_unique<TarnwickSimApp>(program.root.get(), std::move(services));
    if (options.on_app_created) {
        options.on_app_created(*program.app);
    }
    if (!program.app->understanding_note().empty()) {
        program.app->append_output(program.app->understanding_note());
    }
    // The log folder was chosen before there was a transcript, so its note can be shown only now.
    if (auto note = data_folder_note(logs, program.usage_logger->log_file())) {
        program.app->append_output(*note);
    }
    program.app->finish_interrupted_sessions();
    fit_to_screen(program.root.get(), program.root->size());
    if (options.settings) {
        remember_geometry(program.root.get(), options.settings);
    }
    // With a splash the timer above shows the window instead.
    if (!options.show_splash) {
        program.root->show();
    }
    return program;
}

void end_program(Program& program, int status) {
    // Closing has written the close record; the timed workers stop at once and the listen
    // worker is cut loose.
    { const Program ending = std::move(program); }
    std::fflush(nullptr);
    std::_Exit(status);
}

} // namespace tarn
