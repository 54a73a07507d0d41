#pragma once

#include "app/data_folder.h"
#include "app/main_window.h"
#include "app/qt_message_sink.h"
#include "app/tarnwick_sim_app.h"
#include "support/clock.h"
#include "usage/usage_logger.h"
#include "voice/audio_queue.h"
#include "voice/listen_loop.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

class QSettings;

namespace tarn {

struct StartupOptions : AppSeams {
    std::optional<std::filesystem::path> resource_root; // default: resource_path("")
    // The program's own data (its understanding file); default: resource_path("").
    std::optional<std::filesystem::path> program_data_root;
    std::optional<std::filesystem::path> app_dir; // default: app_dir()
    // Where the usage log goes when the application directory cannot take it; default:
    // user_data_dir().
    std::optional<std::filesystem::path> user_data_dir;
    // Where the main window's size and position are kept between runs; null: nowhere.
    std::shared_ptr<QSettings> settings;
    bool show_agreement = true;
    bool show_splash = true;
    // Called with the usage log before the launch record is written.
    std::function<void(UsageLogger&)> on_logger_created;
    // Called with the application object as soon as it exists, before it writes anything
    // more to the transcript.
    std::function<void(TarnwickSimApp&)> on_app_created;
};

// Everything start-up builds, in the order it must be torn down (last member first).
struct Program {
    std::shared_ptr<AudioQueue> audio_queue;
    std::unique_ptr<Clock> own_clock;
    std::unique_ptr<QtMessageSink> own_messages;
    std::unique_ptr<UsageLogger> usage_logger;
    std::unique_ptr<MainWindow> root;
    std::unique_ptr<TarnwickSimApp> app;
};

// The folder `subfolder` ("logs", or any other kind of record kept across runs) for the
// program that `options` start: in the application directory when it can be written,
// else in the per-user data folder.
DataFolder data_folder_for(const StartupOptions& options, const std::string& subfolder);

// The Vosk model folder: the user's own under `user_dir` (installed without root) when
// there is one, else the one among the resources.
std::filesystem::path model_folder(const std::filesystem::path& resources,
                                   const std::filesystem::path& user_dir);

// The listen worker's real recogniser and microphone: the Vosk model folder
// (model_folder()), else the built-in fallback.
std::function<ListenSeams(AudioQueue&)> default_listen_seams(const std::filesystem::path& resources,
                                                             const std::filesystem::path& user_dir);

// Start-up up to the event loop: fixed values, usage log and launch record, session
// start time, agreement, main window (hidden behind the splash), application object.
// Returns nothing when the agreement is declined. Needs a QApplication.
std::optional<Program> start_program(const StartupOptions& options);

// After the event loop: tears the program down and ends the process with `status`. The
// listen worker may still be inside the model load, which cannot be interrupted, so the
// process ends without running library destructors under it.
[[noreturn]] void end_program(Program& program, int status);

} // namespace tarn
