/*
 * Boils the session records of a class down to one row each and writes the rows as an HTML page or
 * as CSV. overview_row takes its times from the debrief's summary and its met, late and missed
 * counts from the debrief's own judging, so they follow the same rules as a single session's
 * report. overview_of_day then picks and orders the rows, and the two writers print them in
 * whatever order they are handed. Nothing is kept between calls.
 */
#include "debrief/class_overview.h"

#include "debrief/critical_actions.h"
#include "debrief/debrief_html.h"

#include <algorithm>
#include <sstream>

namespace tarn {

namespace {

// "2026-12-18T14:03:27+01:00" as "2026-12-18 14:03", the way a class list reads it.
std::string day_and_time(const std::string& iso) {
    // Sixteen characters reach just past the minutes, so both cuts below stay inside the text. A
    // stamp of another shape, an empty one included, is shown as it was recorded.
    if (iso.size() < 16 || iso[10] != 'T') {
        return iso;
    }
    return iso.substr(0, 10) + " " + iso.substr(11, 5);
}

// A spreadsheet runs a cell that begins with one of these as a formula: the scenario's
// title comes from a file anybody may write, so such a cell is kept as text.
std::string csv_cell(std::string text) {
    // The apostrophe goes in before the test for quoting, so it ends up inside the quotes: =A1,B1
    // becomes "'=A1,B1".
    if (!text.empty() && std::string("=+-@\t\r").find(text.front()) != std::string::npos) {
        text.insert(text.begin(), '\'');
    }
    if (text.find_first_of(",\"\n\r") == std::string::npos) {
        return text;
    }
    std::string quoted = "\"";
    for (const char c : text) {
        // Within a quoted cell a quote is written twice, as CSV readers expect.
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    }
    return quoted + "\"";
}

std::string joined(const std::vector<std::string>& texts, const char* between) {
    std::string out;
    for (const std::string& text : texts) {
        // An empty result marks the first text, so empty texts at the front add no separator.
        out += (out.empty() ? "" : between) + text;
    }
    return out;
}

} // namespace

OverviewRow overview_row(const SessionRecord& record, const std::string& file_name) {
    const DebriefSummary summary = summarise_session(record);
    OverviewRow row;
    row.record = file_name;
    row.scenario = summary.title.empty() ? summary.scenario : summary.title;
    row.started = summary.started;
    row.duration_seconds = summary.duration_seconds;
    row.ended = summary.ended;
    using Outcome = CriticalActionResult::Outcome;
    for (const CriticalActionResult& result :
         judge_critical_actions(read_critical_actions(summary.critical_actions), summary)) {
        // The conditional picks one of the three counters and the increment applies to it, so each
        // judged action is counted exactly once.
        ++(result.outcome == Outcome::Met    ? row.met
           : result.outcome == Outcome::Late ? row.late
                                             : row.missed);
    }
    for (const TimedIntervention& given : summary.interventions) {
        // One entry per giving: a wrong treatment given twice is listed twice.
        if (!given.wrong.empty()) {
            row.wrong.push_back(given.label.empty() ? given.id : given.label);
        }
    }
    return row;
}

std::vector<OverviewRow> overview_of_day(std::vector<OverviewRow> rows, const std::string& day) {
    // The day is matched as the beginning of the stamp, so a row without a stamp passes only when
    // the day is empty.
    std::erase_if(rows, [&](const OverviewRow& row) {
        return !day.empty() && !row.started.starts_with(day);
    });
    // The stamps are compared as text, which orders them by the clock time written and ignores any
    // offset at their end. Rows with equal stamps keep the order they came in.
    std::stable_sort(rows.begin(), rows.end(), [](const OverviewRow& a, const OverviewRow& b) {
        return a.started < b.started;
    });
    return rows;
}

std::string overview_html(const std::vector<OverviewRow>& rows, const std::string& heading) {
    std::ostringstream out;
    out << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>"
        << html_escaped(heading) << "</title>\n<style>\n"
        << "body { font-family: \"DejaVu Sans\", Arial, sans-serif; font-size: 11pt; margin: 2em; "
           "}\n"
        << "table { border-collapse: collapse; }\n"
        << "td, th { border: 1px solid #bbb; padding: 2px 8px; text-align: left; }\n"
        << "th { background: #eee; } .missed { color: #a00; font-weight: bold; }\n"
        << "</style>\n</head>\n<body>\n<h1>" << html_escaped(heading) << "</h1>\n";
    if (rows.empty()) {
        out << "<p>No session was recorded.</p>\n</body>\n</html>\n";
        return out.str();
    }
    out << "<p>" << rows.size() << (rows.size() == 1 ? " session" : " sessions") << "</p>\n"
        << "<table>\n<tr><th>Started</th><th>Scenario</th><th>Duration</th><th>Met</th>"
           "<th>Late</th><th>Missed</th><th>Wrong treatments</th><th>Record</th></tr>\n";
    for (const OverviewRow& row : rows) {
        std::vector<std::string> wrong;
        for (const std::string& label : row.wrong) {
            // Each label is escaped before joining, because the line-break tag put between them
            // has to stay markup.
            wrong.push_back(html_escaped(label));
        }
        out << "<tr><td>" << html_escaped(day_and_time(row.started)) << "</td><td>"
            << html_escaped(row.scenario) << "</td><td>" << clock_text(row.duration_seconds)
            << (row.ended ? "" : " (not ended)") << "</td><td>" << row.met << "</td><td"
            << (row.late > 0 ? " class=\"missed\"" : "") << ">" << row.late << "</td><td"
            << (row.missed > 0 ? " class=\"missed\"" : "") << ">" << row.missed << "</td><td>"
            << joined(wrong, "<br>") << "</td><td>" << html_escaped(row.record) << "</td></tr>\n";
    }
    out << "</table>\n</body>\n</html>\n";
    return out.str();
}

std::string overview_csv(const std::vector<OverviewRow>& rows) {
    std::string out = "started,scenario,duration,ended,met,late,missed,wrong treatments,record\r\n";
    for (const OverviewRow& row : rows) {
        // The cells must follow the column order of the header line above. The wrong treatments
        // are joined first and then made into a cell, so a comma or quote in any label gets the
        // whole list quoted.
        out += csv_cell(day_and_time(row.started)) + "," + csv_cell(row.scenario) + "," +
               clock_text(row.duration_seconds) + "," + (row.ended ? "yes" : "no") + "," +
               std::to_string(row.met) + "," + std::to_string(row.late) + "," +
               std::to_string(row.missed) + "," + csv_cell(joined(row.wrong, "; ")) + "," +
               csv_cell(row.record) + "\r\n";
    }
    return out;
}

} // namespace tarn
