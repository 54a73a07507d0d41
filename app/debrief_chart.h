#pragma once

#include "debrief/debrief_summary.h"

#include <QImage>

namespace tarn {

// Every numeric vital over the session, one panel each, with the course's own steps
// (grey) and the interventions (blue; red when wrong for this patient) marked.
QImage vitals_chart(const DebriefSummary& summary, int width);

} // namespace tarn
