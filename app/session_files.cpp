// The files an instructor takes away from a session: the record, its debrief and the
// timed transcript, and the folder that keeps them.
#include "app/debrief_files.h"
#include "app/debrief_writer.h"
#include "app/desktop.h"
#include "app/tarnwick_sim_app.h"
#include "debrief/class_overview.h"
#include "debrief/debrief_html.h"
#include "record/session_recorder.h"
#include "scenario/catalogue.h"

#include <system_error>

namespace tarn {

std::optional<std::filesystem::path> TarnwickSimApp::session_record_file() const {
    return recorder_->file();
}

// Writes the debrief before returning, without the queue that save_debrief uses. No value means
// success; otherwise the text says what went wrong.
std::optional<std::string>
TarnwickSimApp::write_debrief_to(const std::filesystem::path& html) const {
    const auto kept = recorder_->held();
    if (!kept) {
        return std::string("no session has been recorded");
    }
    auto written = write_debrief(*kept->record, html, Placement::Replace,
                                 debrief_notes(*kept->record, kept->file, kept->whole));
    if (const auto* problem = std::get_if<std::string>(&written)) {
        return *problem;
    }
    return std::nullopt;
}

namespace {

// The record of the latest session in `folder`: names begin with Start's date and time.
std::filesystem::path latest_record(const std::filesystem::path& folder) {
    std::filesystem::path latest;
    std::error_code error;
    // With the error code, a folder that cannot be opened gives an empty loop instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const auto& file = entry.path();
        // Names are compared as text, which gives the latest session because the date and time
        // come first. Names that begin with a dot are passed over.
        if (file.extension() == RECORD_EXTENSION &&
            !path_to_utf8(file.filename()).starts_with(".") &&
            (latest.empty() || file.filename() > latest.filename())) {
            latest = file;
        }
    }
    // Without a record the folder itself is suggested, so the dialog has a place to start from.
    return latest.empty() ? folder : latest;
}

} // namespace

// This run has recorded no session: any record in the sessions folder, the latest first.
std::optional<KeptRecord> TarnwickSimApp::chosen_record() {
    const auto file = desktop_->choose_open_file("Choose a Session Record",
                                                 latest_record(services_.records_folder),
                                                 "Session records (*.jsonl)");
    if (file.empty()) {
        return std::nullopt;
    }
    auto read = read_session_record(file);
    // A record that can be read but holds no events is refused like an unreadable one, as there is
    // nothing to debrief.
    if (!read || read->events.empty()) {
        show_box(MessageKind::Error, "Error",
                 "Could not read the session record:\n" + path_to_utf8(file));
        return std::nullopt;
    }
    return KeptRecord{file, std::make_shared<const SessionRecord>(std::move(*read)), true};
}

// The save dialog asked about the page; the PDF beside it is asked about here.
bool TarnwickSimApp::may_replace_pdf_beside(const std::filesystem::path& html) {
    const auto pdf = std::filesystem::path(html).replace_extension(".pdf");
    std::error_code error;
    // symlink_status looks at the link and not its target, so a link that points nowhere still
    // counts as a file to be replaced.
    if (!std::filesystem::exists(std::filesystem::symlink_status(pdf, error))) {
        return true;
    }
    return desktop_->confirm("Replace PDF", path_to_utf8(pdf.filename()) +
                                                " already exists beside the page.\n"
                                                "Do you want to replace it?");
}

// Builds the transcript from the appended pieces, putting a piece's time before each of its lines
// that has text. Pieces without a time get [--:--].
std::string TarnwickSimApp::timed_transcript() const {
    std::string text;
    for (const auto& [seconds, appended] : timed_lines_) {
        const std::string stamp = seconds ? "[" + clock_text(*seconds) + "] " : "[--:--] ";
        std::size_t begin = 0;
        // Take the piece "A\n\nB\n", of size 5. The ends found are 1, 2 and 4, which gives A, an
        // empty line that is skipped, and B. Then begin is 5, where nothing is left, and 6 ends
        // the loop.
        while (begin <= appended.size()) {
            std::size_t end = appended.find('\n', begin);
            // A last line without a line break runs to the end of the piece.
            if (end == std::string::npos) {
                end = appended.size();
            }
            if (end > begin) {
                text += stamp + appended.substr(begin, end - begin) + "\n";
            }
            begin = end + 1;
        }
    }
    return text;
}

// The name of the session's own record, so that the files of one session sort together.
std::string TarnwickSimApp::suggested_file_name(const std::string& fallback,
                                                const std::string& extension) const {
    const auto record = recorder_->file();
    return (record ? path_to_utf8(record->stem()) : fallback) + extension;
}

namespace {

// Takes the file as an argument because save_debrief may be working on a record chosen from disk,
// whose name the recorder does not have.
std::string stem_or(const std::optional<std::filesystem::path>& file, const std::string& fallback) {
    return file ? path_to_utf8(file->stem()) : fallback;
}

} // namespace

void TarnwickSimApp::save_transcript() {
    const auto file = desktop_->choose_save_file(
        "Save Transcript", suggested_file_name("transcript", ".txt"), "Text files (*.txt)");
    // An empty path means the user cancelled, which passes without a message; only a failed write
    // brings up the box.
    if (!file.empty() && !save_transcript_to(file)) {
        show_box(MessageKind::Error, "Error",
                 "Could not save the transcript:\n" + path_to_utf8(file));
    }
}

// The instructor asked to see the debrief: of this run's session, or else of a record they
// choose; it opens once written.
void TarnwickSimApp::save_debrief() {
    std::optional<KeptRecord> kept = recorder_->held();
    // The assignment is intended: the user is asked for a record only when the recorder holds
    // none, and giving none ends the save.
    if (!kept && !(kept = chosen_record())) {
        return;
    }
    const auto file = desktop_->choose_save_file(
        "Save Debrief", stem_or(kept->file, "debrief") + ".html", "Web pages (*.html)");
    if (file.empty() || !may_replace_pdf_beside(file)) {
        return;
    }
    DebriefWriter::Job job;
    job.record = kept->record;
    job.html = file;
    // Replacing is right here because the user has by now agreed to it for both the page and the
    // PDF.
    job.placement = Placement::Replace;
    job.notes = debrief_notes(*kept->record, kept->file, kept->whole);
    // The callback has its own copy of the path, since it may run after this function has
    // returned. It also uses this object, which must still exist then.
    job.done = [this, file](const DebriefWritten& written) {
        if (const auto* problem = std::get_if<std::string>(&written)) {
            show_box(MessageKind::Error, "Error", "Could not write the debrief:\n" + *problem);
        } else if (!desktop_->open(file)) {
            show_box(MessageKind::Info, "Debrief", "The debrief was saved:\n" + path_to_utf8(file));
        }
    };
    debriefs_->add(std::move(job));
}

// Every session's record, and the debrief written at its End, are kept here.
void TarnwickSimApp::open_sessions_folder() {
    const auto& folder = services_.records_folder;
    bool opened = false;
    if (!folder.empty()) {
        std::error_code error;
        // The folder may not exist before the first session. Creating one that is already there is
        // no error, so this can run at each request.
        std::filesystem::create_directories(folder, error);
        opened = !error && desktop_->open(folder);
    }
    if (!opened) {
        show_box(MessageKind::Error, "Error",
                 "Could not open the sessions folder:\n" + path_to_utf8(folder));
    }
}

// Makes one row from each readable record in the sessions folder, narrows the rows by `day`, and
// writes them as a page and as a CSV of the same name beside it. Returns the number of rows, or
// the text of the first problem.
std::variant<std::size_t, std::string>
TarnwickSimApp::write_class_overview(const std::filesystem::path& html,
                                     const std::string& day) const {
    std::vector<OverviewRow> rows;
    std::error_code error;
    // A folder that cannot be opened counts as one without records, so the files are still
    // written.
    for (const auto& entry : std::filesystem::directory_iterator(services_.records_folder, error)) {
        const auto& file = entry.path();
        if (file.extension() != RECORD_EXTENSION ||
            path_to_utf8(file.filename()).starts_with(".")) {
            continue;
        }
        // Records that cannot be read or hold no events are left out without a message, so that
        // one bad file does not stop the overview.
        if (auto record = read_session_record(file); record && !record->events.empty()) {
            rows.push_back(overview_row(*record, path_to_utf8(file.filename())));
        }
    }
    rows = overview_of_day(std::move(rows), day);
    const std::string heading = "Class overview" + (day.empty() ? std::string() : " - " + day);
    const auto csv = std::filesystem::path(html).replace_extension(".csv");
    for (const auto& [file, text] :
         {std::pair{html, overview_html(rows, heading)}, std::pair{csv, overview_csv(rows)}}) {
        // An empty path in the result marks failure. The page goes first and the first failure
        // returns, so a problem with the CSV leaves the new page in place.
        if (const Placed placed = place_whole_file(file, text, Placement::Replace);
            placed.file.empty()) {
            return placed.error;
        }
    }
    return rows.size();
}

void TarnwickSimApp::save_class_overview() {
    const auto file = desktop_->choose_save_file("Save Class Overview", "class_overview.html",
                                                 "Web pages (*.html)");
    if (file.empty()) {
        return;
    }
    // The empty day also leaves the date out of the heading. The row count that comes back on
    // success is not used here.
    const auto written = write_class_overview(file, "");
    if (const auto* problem = std::get_if<std::string>(&written)) {
        show_box(MessageKind::Error, "Error", "Could not write the class overview:\n" + *problem);
    } else if (!desktop_->open(file)) {
        show_box(MessageKind::Info, "Class Overview",
                 "The class overview was saved:\n" + path_to_utf8(file));
    }
}

// The user chose the name, and the save dialog asked before replacing a file there.
bool TarnwickSimApp::save_transcript_to(const std::filesystem::path& file) const {
    std::string text = timed_transcript();
#ifdef _WIN32
    std::string lines;
    // The extra sixteenth is an estimate of the line breaks, each of which grows by one character:
    // 1600 characters reserve 1700, room for 100 breaks. With more, the string simply grows.
    lines.reserve(text.size() + text.size() / 16);
    for (const char c : text) {
        lines += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    text = std::move(lines);
#endif
    // Only success or failure is passed on; the error text from place_whole_file is dropped, and
    // save_transcript names the file instead.
    return !place_whole_file(file, text, Placement::Replace).file.empty();
}

} // namespace tarn
