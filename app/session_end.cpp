// How a session's record and debrief are finished however the session ends: by End, by
// Start, by closing the program, or by a crash found at the next start.
#include "app/debrief_writer.h"
#include "app/tarnwick_sim_app.h"
#include "record/record_recovery.h"
#include "record/session_recorder.h"
#include "scenario/catalogue.h"
#include "support/clock.h"

#include <ctime>

namespace tarn {

void TarnwickSimApp::end_open_session(const char* reason) {
    if (!recorder_ || !recorder_->recording()) {
        return;
    }
    std::optional<double> seconds;
    std::optional<std::int64_t> whole;
    {
        std::lock_guard lock(session_lock_);
        const double now = services_.clock->now();
        seconds = scenario_clock(session_, now);
        if (session_.scenario_start_time) {
            whole = whole_seconds(*session_.scenario_start_time, now);
        }
    }
    if (auto problem = recorder_->end_open_session(reason, seconds, whole, std::time(nullptr))) {
        show_file_problem(*problem);
    }
    finish_record();
}

// Beside its record, where the instructor finds every session's files; never over a file
// that is there already.
void TarnwickSimApp::write_debrief_beside(const KeptRecord& kept) {
    if (!kept.file) {
        return; // no record file, so no folder to put it in; "Debrief" still writes one
    }
    DebriefWriter::Job job;
    job.record = kept.record;
    job.html = std::filesystem::path(*kept.file).replace_extension(".html");
    job.placement = Placement::NextFree;
    job.notes = debrief_notes(*kept.record, kept.file, kept.whole);
    job.done = [this](const DebriefWritten& written) {
        if (const auto* problem = std::get_if<std::string>(&written)) {
            show_file_problem("DEBRIEF CANNOT BE WRITTEN: " + *problem);
        }
    };
    debriefs_->add(std::move(job));
}

void TarnwickSimApp::finish_interrupted_sessions() {
    if (services_.records_folder.empty()) {
        return;
    }
    for (RecoveredRecord& recovered : finish_interrupted_records(services_.records_folder)) {
        console("SESSION RECORD FINISHED (interrupted): " + path_to_utf8(recovered.file));
        write_debrief_beside({recovered.file,
                              std::make_shared<const SessionRecord>(std::move(recovered.record)),
                              true});
    }
}

void TarnwickSimApp::wait_for_debriefs() {
    debriefs_->wait();
}

void TarnwickSimApp::show_file_problem(const std::string& problem) {
    console(problem);
    append_output("\n[" + problem + "]\n");
}

} // namespace tarn
