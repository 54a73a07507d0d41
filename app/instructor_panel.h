#pragma once

#include <array>
#include <string>

class QWidget;

namespace tarn {

class TarnwickSimApp;

struct PanelEntry {
    const char* text;
    const char* value; // the body region or the phrase the button passes
};

// The quick responses, two to a row.
extern const std::array<PanelEntry, 5> quick_responses;

// Builds one instructor panel: an independent window, child of the main window so that
// it closes with it, whose buttons call the application object's operations.
QWidget* build_instructor_panel(TarnwickSimApp& app, QWidget* main_window);

// Rebuilds the interventions section of every open panel for the scenario now loaded:
// one button per intervention, in file order; nothing at all without interventions.
void refresh_intervention_sections(TarnwickSimApp& app, QWidget* main_window);

} // namespace tarn
