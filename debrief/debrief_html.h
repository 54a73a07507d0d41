#pragma once

#include "debrief/debrief_summary.h"

#include <string>

namespace tarn {

// The longest time written out: 99:59:59.
inline constexpr double MAX_CLOCK_SECONDS = 100.0 * 3600 - 1;

// "m:ss" (or "h:mm:ss") of whole seconds, rounded down; below zero is 0:00, above
// MAX_CLOCK_SECONDS "99:59:59+", and not a number "--:--".
std::string clock_text(double seconds);

// Text with &, <, >, " and ' written as HTML entities.
std::string html_escaped(const std::string& text);

// The debrief as one self-contained HTML page that prints well. `chart_data_uri` is the
// vitals chart as a "data:" URI (PNG or SVG); empty: the page has no chart.
std::string debrief_html(const DebriefSummary& summary, const std::string& chart_data_uri);

} // namespace tarn
