// The files an instructor takes away from a session: the record, its debrief and the
// timed transcript, and the folder that keeps them.
#include "app/debrief_files.h"
#include "app/desktop.h"
#include "app/tarnwick_sim_app.h"
#include "debrief/debrief_html.h"
#include "record/session_recorder.h"
#include "scenario/catalogue.h"

#include <QFile>
#include <system_error>

namespace tarn {

std::optional<std::filesystem::path> TarnwickSimApp::session_record_file() const {
    return recorder_->file();
}

std::optional<std::string>
TarnwickSimApp::write_debrief_to(const std::filesystem::path& html) const {
    const auto record = recorder_->file();
    if (!record) {
        return std::string("no session has been recorded");
    }
    auto written = write_debrief(*record, html);
    if (const auto* problem = std::get_if<std::string>(&written)) {
        return *problem;
    }
    return std::nullopt;
}

std::string TarnwickSimApp::timed_transcript() const {
    std::string text;
    for (const auto& [seconds, appended] : timed_lines_) {
        const std::string stamp = seconds ? "[" + clock_text(*seconds) + "] " : "[--:--] ";
        std::size_t begin = 0;
        while (begin <= appended.size()) {
            std::size_t end = appended.find('\n', begin);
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

void TarnwickSimApp::save_transcript() {
    const auto file = desktop_->choose_save_file(
        "Save Transcript", suggested_file_name("transcript", ".txt"), "Text files (*.txt)");
    if (!file.empty() && !save_transcript_to(file)) {
        show_box(MessageKind::Error, "Error",
                 "Could not save the transcript:\n" + path_to_utf8(file));
    }
}

// The instructor asked to see the debrief: it opens once written.
void TarnwickSimApp::save_debrief() {
    const auto file = desktop_->choose_save_file(
        "Save Debrief", suggested_file_name("debrief", ".html"), "Web pages (*.html)");
    if (file.empty()) {
        return;
    }
    if (auto problem = write_debrief_to(file)) {
        show_box(MessageKind::Error, "Error", "Could not write the debrief:\n" + *problem);
    } else if (!desktop_->open(file)) {
        show_box(MessageKind::Info, "Debrief", "The debrief was saved:\n" + path_to_utf8(file));
    }
}

// Every session's record, and the debrief written at its End, are kept here.
void TarnwickSimApp::open_sessions_folder() {
    const auto& folder = services_.records_folder;
    bool opened = false;
    if (!folder.empty()) {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        opened = !error && desktop_->open(folder);
    }
    if (!opened) {
        show_box(MessageKind::Error, "Error",
                 "Could not open the sessions folder:\n" + path_to_utf8(folder));
    }
}

bool TarnwickSimApp::save_transcript_to(const std::filesystem::path& file) const {
    QFile out(QString::fromStdString(path_to_utf8(file)));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        return false;
    }
    const std::string text = timed_transcript();
    const auto size = static_cast<qint64>(text.size());
    return out.write(text.data(), size) == size && out.flush();
}

} // namespace tarn
