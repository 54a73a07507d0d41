#pragma once

#include "debrief/debrief_summary.h"

#include <QImage>
#include <vector>

namespace tarn {

// The monitor's vitals over the session, one panel each (the two pressures share one, at
// most seven panels), with the course's own steps (grey) and the interventions (blue; red
// when wrong for this patient) marked. Other recorded values are the page's table.
QImage vitals_chart(const DebriefSummary& summary, int width);

// The minutes the chart's time axis labels for a session of `seconds`: from 0 in steps of
// 1, 2 or 5 times a power of ten, at most eleven labels however long the session.
std::vector<double> time_axis_minutes(double seconds);

} // namespace tarn
