#pragma once

#include "debrief/debrief_summary.h"

#include <string>

namespace tarn {

// "m:ss" (or "h:mm:ss") of whole seconds, rounded down.
std::string clock_text(double seconds);

// Text with &, <, >, " and ' written as HTML entities.
std::string html_escaped(const std::string& text);

// The debrief as one self-contained HTML page that prints well. `chart_data_uri` is the
// vitals chart as a "data:" URI (PNG or SVG); empty: the page has no chart.
std::string debrief_html(const DebriefSummary& summary, const std::string& chart_data_uri);

} // namespace tarn
