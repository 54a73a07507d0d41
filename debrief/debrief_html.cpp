/*
 * Writes the debrief of one session as a single HTML page with its style sheet inside.
 * debrief_html fixes the order of the sections, and each section function appends its part to the
 * one shared stream, so every part must close the tags it opens. Some sections vanish when they
 * have nothing to show, while others keep their heading. Text from the scenario or the record goes
 * through html_escaped once, on its way into the page, and times go through clock_text; the class
 * overview uses both helpers too.
 */
#include "debrief/debrief_html.h"

#include "debrief/critical_actions.h"
#include "support/text_bounds.h"

#include <cmath>
#include <cstdint>
#include <sstream>

namespace tarn {

namespace {

constexpr std::size_t MAX_OTHER_VALUE_ROWS = 100;
// Counted in bytes of the text before escaping, so the markup of a cut value can be longer than
// this.
constexpr std::size_t MAX_VALUE_TEXT_BYTES = 200;

// In div.line the negative indent cancels the padding for the first line only, so the wrapped
// lines of a long transcript entry align to the right of its time. pre-wrap keeps the runs of
// spaces in the text.
constexpr const char* STYLE = R"(
body { font-family: "DejaVu Sans", Arial, sans-serif; font-size: 11pt; margin: 2em; color: #111; }
h1 { font-size: 18pt; margin-bottom: 0.2em; }
h2 { font-size: 13pt; border-bottom: 1px solid #999; margin-top: 1.5em; }
table { border-collapse: collapse; margin: 0.5em 0; }
td, th { border: 1px solid #bbb; padding: 2px 8px; text-align: left; vertical-align: top; }
th { background: #eee; }
.missed { color: #a00; font-weight: bold; }
.done { color: #060; }
.wrong { color: #a00; }
.note { color: #a00; }
.time { font-family: "DejaVu Sans Mono", monospace; white-space: nowrap; }
img.chart { max-width: 100%; }
div.line { margin: 0.1em 0; padding-left: 4.5em; text-indent: -4.5em; white-space: pre-wrap; }
h2.new-page { page-break-before: always; }
@media print { h2 { page-break-after: avoid; } tr { page-break-inside: avoid; } body { margin: 0; } }
)";

// The headings and not_done_text go into the page unescaped, so they must be fixed texts that are
// valid HTML; only the item labels are escaped. An empty list still gives the heading and the
// table's head row.
void first_done_table(std::ostringstream& out, const char* heading, const char* item_heading,
                      const std::vector<FirstDone>& items, const char* not_done_text) {
    out << "<h2>" << heading << "</h2>\n<table>\n<tr><th>" << item_heading
        << "</th><th>First at</th></tr>\n";
    for (const FirstDone& item : items) {
        out << "<tr><td>" << html_escaped(item.label) << "</td>";
        // An item without a time is one the trainee did not get to. It keeps its row, so the table
        // shows what was left out as well as what was done.
        if (item.seconds) {
            out << "<td class=\"time done\">" << clock_text(*item.seconds) << "</td>";
        } else {
            out << "<td class=\"missed\">" << not_done_text << "</td>";
        }
        out << "</tr>\n";
    }
    out << "</table>\n";
}

// " (2 of 4)" after a repeatable intervention's label.
std::string giving_count(const TimedIntervention& given) {
    // A count of 0 means there is nothing to number. With a count of 2 and no total the text is "
    // (2)".
    if (given.count == 0) {
        return "";
    }
    std::string text = " (" + std::to_string(given.count);
    return text + (given.of != 0 ? " of " + std::to_string(given.of) + ")" : ")");
}

void interventions_section(std::ostringstream& out, const DebriefSummary& summary) {
    out << "<h2>Interventions</h2>\n";
    if (summary.interventions.empty()) {
        out << "<p>None given.</p>\n";
        return;
    }
    out << "<table>\n<tr><th>At</th><th>Intervention</th><th>Note</th></tr>\n";
    for (const TimedIntervention& given : summary.interventions) {
        // The last cell's opening tag is left unfinished here, because the note decides whether it
        // gets a class. Each branch below must therefore write the closing bracket itself, even
        // the one without a note.
        out << "<tr><td class=\"time\">" << clock_text(given.seconds) << "</td><td>"
            << html_escaped(given.label.empty() ? given.id : given.label) << giving_count(given)
            << "</td><td";
        // This test comes first, so a giving that was too soon shows that note here even when it
        // also carries a wrong-treatment text.
        if (given.too_soon) {
            out << ">Given too soon: not applied";
        } else if (!given.wrong.empty()) {
            out << " class=\"wrong\">Wrong for this patient: " << html_escaped(given.wrong);
        } else {
            out << ">";
        }
        out << "</td></tr>\n";
    }
    out << "</table>\n";
}

void critical_actions_section(std::ostringstream& out, const DebriefSummary& summary) {
    const auto results =
        judge_critical_actions(read_critical_actions(summary.critical_actions), summary);
    // A scenario that names no usable action gets no heading and no empty table.
    if (results.empty()) {
        return;
    }
    out << "<h2>Critical actions</h2>\n<table>\n<tr><th>Action</th><th>Due by</th><th>Done at</th>"
           "<th>Result</th></tr>\n";
    for (const CriticalActionResult& result : results) {
        using Outcome = CriticalActionResult::Outcome;
        // An action without a limit is due by "End", and one that was not done shows a dash for
        // its time.
        out << "<tr><td>" << html_escaped(result.action.label) << "</td><td class=\"time\">"
            << (result.action.within_seconds ? clock_text(*result.action.within_seconds) : "End")
            << "</td><td class=\"time\">" << (result.done_at ? clock_text(*result.done_at) : "-")
            << "</td>";
        switch (result.outcome) {
        case Outcome::Met:
            out << "<td class=\"done\">met</td>";
            break;
        case Outcome::Late:
            out << "<td class=\"missed\">late</td>";
            break;
        case Outcome::Missed:
            out << "<td class=\"missed\">missed</td>";
            break;
        }
        out << "</tr>\n";
    }
    out << "</table>\n";
}

void wrong_treatments_section(std::ostringstream& out, const DebriefSummary& summary) {
    bool any = false;
    for (const TimedIntervention& given : summary.interventions) {
        if (given.wrong.empty()) {
            continue;
        }
        // The heading and the list are opened at the first wrong treatment found, so a session
        // without one gets neither. The same flag decides below whether there is a list to close.
        if (!any) {
            out << "<h2>Treatments wrong for this patient</h2>\n<ul>\n";
            any = true;
        }
        out << "<li class=\"wrong\">" << clock_text(given.seconds) << " "
            << html_escaped(given.label.empty() ? given.id : given.label) << ": "
            << html_escaped(given.wrong) << "</li>\n";
    }
    if (any) {
        out << "</ul>\n";
    }
}

// A value as the table shows it: a text as written, anything else as JSON, both cut short.
std::string value_text(const Json& value) {
    std::string text = value.is_string() ? value.get<std::string>() : value.dump();
    // The cut comes before the escaping, so it cannot fall inside an entity and leave half of it
    // in the page. The three dots come on top of the limit.
    if (text.size() > MAX_VALUE_TEXT_BYTES) {
        text.resize(utf8_prefix_length(text, MAX_VALUE_TEXT_BYTES));
        text += "...";
    }
    return html_escaped(text);
}

// The recorded values the chart does not draw, at most MAX_OTHER_VALUE_ROWS of them.
void other_values_section(std::ostringstream& out, const DebriefSummary& summary) {
    if (summary.other_values.empty()) {
        return;
    }
    out << "<h2>Other recorded values</h2>\n<table>\n<tr><th>Value</th><th>First</th>"
           "<th>Last</th><th>Changes</th></tr>\n";
    std::size_t rows = 0;
    for (const auto& [name, other] : summary.other_values) {
        // The count is compared before it goes up, so exactly MAX_OTHER_VALUE_ROWS rows are
        // written before the loop ends. With 130 values the table holds 100, and the line below it
        // says that 30 more are in the record.
        if (rows++ == MAX_OTHER_VALUE_ROWS) {
            break;
        }
        out << "<tr><td>" << html_escaped(name) << "</td><td>" << value_text(other.first)
            << " <span class=\"time\">(" << clock_text(other.first_seconds) << ")</span></td><td>"
            << value_text(other.last) << " <span class=\"time\">(" << clock_text(other.last_seconds)
            << ")</span></td><td>" << other.changes << "</td></tr>\n";
    }
    out << "</table>\n";
    if (summary.other_values.size() > MAX_OTHER_VALUE_ROWS) {
        out << "<p>... and " << summary.other_values.size() - MAX_OTHER_VALUE_ROWS
            << " more, in the session record.</p>\n";
    }
}

// A transcript line as the window shows it: escaped, its own line breaks kept, the blank
// lines around it dropped. Plain blocks, not a table's rows: the PDF's layout of a long
// session's table cost seconds.
std::string lines_kept(const std::string& text) {
    // Only line breaks are trimmed; spaces at either end stay. A text of nothing but line breaks
    // gives an empty string, and past that test the search from the end is sure to find a
    // character.
    const auto first = text.find_first_not_of('\n');
    if (first == std::string::npos) {
        return {};
    }
    // Escaping has to come before the line breaks are replaced, or the break tags added below
    // would be escaped too and show up as text.
    const std::string escaped =
        html_escaped(text.substr(first, text.find_last_not_of('\n') - first + 1));
    std::string out;
    for (const char c : escaped) {
        out += c == '\n' ? std::string("<br>") : std::string(1, c);
    }
    return out;
}

void transcript_section(std::ostringstream& out, const DebriefSummary& summary) {
    // The new-page class makes the transcript start on a fresh page in print.
    out << "<h2 class=\"new-page\">Transcript</h2>\n";
    for (const TimedLine& line : summary.transcript) {
        out << "<div class=\"line\"><span class=\"time\">" << clock_text(line.seconds) << "</span> "
            << lines_kept(line.text) << "</div>\n";
    }
}

} // namespace

std::string clock_text(double seconds) {
    // NaN has to be caught first: it fails every comparison below and would be shown as 0:00.
    if (std::isnan(seconds)) {
        return "--:--";
    }
    // Up to one second past the limit, the dropped fraction still gives the limit itself. From
    // there on the limit is shown with a plus sign, which also keeps infinity and huge values away
    // from the integer conversion below.
    if (seconds >= MAX_CLOCK_SECONDS + 1) {
        return clock_text(MAX_CLOCK_SECONDS) + "+";
    }
    // Fractions are dropped, not rounded, so 59.9 shows as 0:59. Negative times show as 0:00.
    const auto whole = seconds > 0 ? static_cast<std::int64_t>(seconds) : std::int64_t{0};
    // For 3725 seconds this gives 1 hour, 62 % 60 = 2 minutes and 5 seconds, written 1:02:05.
    // Below an hour the minutes are not padded: 75 seconds is 1:15.
    const std::int64_t hours = whole / 3600;
    const std::int64_t minutes = whole / 60 % 60;
    const std::int64_t rest = whole % 60;
    std::ostringstream out;
    if (hours > 0) {
        out << hours << ':' << (minutes < 10 ? "0" : "");
    }
    out << minutes << ':' << (rest < 10 ? "0" : "") << rest;
    return out.str();
}

// Both kinds of quote are replaced as well, so the result fits inside an attribute value, as with
// the chart's address. Going byte by byte leaves UTF-8 text intact, since its multi-byte
// characters contain none of these bytes. Text must pass through only once: a second pass would
// escape the ampersands of the first.
std::string html_escaped(const std::string& text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\'':
            escaped += "&#39;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

std::string debrief_html(const DebriefSummary& summary, const std::string& chart_data_uri) {
    std::ostringstream out;
    // Escaped here already, because the same string goes into both the page title and the heading
    // below.
    const std::string title =
        "Debrief - " + html_escaped(summary.title.empty() ? summary.scenario : summary.title);
    out << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" << title
        << "</title>\n<style>" << STYLE << "</style>\n</head>\n<body>\n<h1>" << title << "</h1>\n"
        << "<p>";
    // Without a title the heading already shows the scenario's name, so it is not repeated here.
    if (!summary.title.empty()) {
        out << "Scenario " << html_escaped(summary.scenario) << " &middot; ";
    }
    out << "Started "
        << html_escaped(summary.started_shown.empty() ? summary.started : summary.started_shown)
        << " &middot; duration " << clock_text(summary.duration_seconds) << "</p>\n";
    if (!summary.ended) {
        out << "<p class=\"note\">The record stops before the scenario was ended.</p>\n";
    }
    // What the trainee had to do comes first: at the top of the hand-out, never a heading
    // left alone at the foot of a page.
    critical_actions_section(out, summary);
    // An empty address means there is no chart to show, and its heading goes with it.
    if (!chart_data_uri.empty()) {
        out << "<h2>Vital signs over the session</h2>\n<p><img class=\"chart\" alt=\"Vital signs\" "
               "src=\""
            << html_escaped(chart_data_uri) << "\"></p>\n";
    }
    first_done_table(out, "History taking", "Item", summary.history, "not asked");
    first_done_table(out, "Examination", "Region", summary.exam_regions, "not examined");
    first_done_table(out, "Vital signs requested", "Vital sign", summary.vital_requests,
                     "not requested");
    interventions_section(out, summary);
    wrong_treatments_section(out, summary);
    other_values_section(out, summary);
    transcript_section(out, summary);
    out << "</body>\n</html>\n";
    return out.str();
}

} // namespace tarn
