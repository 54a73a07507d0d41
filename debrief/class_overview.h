#pragma once

#include "debrief/debrief_summary.h"

#include <string>
#include <vector>

namespace tarn {

// One session of a class, as the overview lists it.
struct OverviewRow {
    std::string record;   // the record's file name
    std::string scenario; // the scenario's title, else its name
    std::string started;  // Start's wall-clock stamp as recorded (ISO 8601, local time)
    double duration_seconds = 0;
    bool ended = false; // false: the record stops before the session ended
    int met = 0;
    int late = 0;
    int missed = 0;
    std::vector<std::string> wrong; // the treatments given that the scenario marks wrong
};

OverviewRow overview_row(const SessionRecord& record, const std::string& file_name);

// The rows of one day ("2026-12-18", the date of Start where it was recorded), or every
// row for an empty day; in the order of Start.
std::vector<OverviewRow> overview_of_day(std::vector<OverviewRow> rows, const std::string& day);

// One page over a class's sessions, and the same table for a spreadsheet.
std::string overview_html(const std::vector<OverviewRow>& rows, const std::string& heading);
std::string overview_csv(const std::vector<OverviewRow>& rows);

} // namespace tarn
