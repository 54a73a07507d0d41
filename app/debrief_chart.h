#pragma once

#include "debrief/debrief_summary.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <vector>

namespace tarn {

// The monitor's vitals over the session, one panel each (the two pressures share one, at
// most seven panels), with the course's own steps and stages (grey, dashed) and the
// interventions (blue; red when wrong for this patient) marked by numbered lines, and a
// legend of the numbers below. Other recorded values are the page's table.
QImage vitals_chart(const DebriefSummary& summary, int width);

// One numbered mark of the chart: its number's box in the band above the panels (stacked
// in rows where marks fall close together, so that no two boxes overlap), the column of its
// line, and its legend entry.
struct ChartLabel {
    enum class Kind { Intervention, Wrong, Course };
    int number = 0;
    Kind kind = Kind::Intervention;
    int x = 0;
    QRect box;
    QString legend; // "1  0:45  Oxygen 15 L NRB"
};

struct ChartLayout {
    std::vector<ChartLabel> labels; // in time order, numbered from 1
    int panels_top = 0;             // the band of numbers ends above it
};

// Where the chart of `width` puts its numbered marks. Course steps too close to tell apart
// share one number.
ChartLayout chart_layout(const DebriefSummary& summary, int width);

// The minutes the chart's time axis labels for a session of `seconds`: from 0 in steps of
// 1, 2 or 5 times a power of ten, at most eleven labels however long the session.
std::vector<double> time_axis_minutes(double seconds);

} // namespace tarn
