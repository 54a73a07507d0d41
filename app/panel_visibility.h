#pragma once

class QVBoxLayout;
class QWidget;

namespace tarn {

class TarnwickSimApp;
struct Session;

// A part of the panel's content that can be shown or hidden as a whole.
struct PanelSection {
    QWidget* widget = nullptr;
    QVBoxLayout* layout = nullptr;
};

// Adds the section that holds the generic bleeding-control buttons to `layout`.
PanelSection trauma_section(QWidget* content, QVBoxLayout* layout);

// Whether the panel offers the generic bleeding-control buttons: before any Start, and in
// a scenario with at least one bleeding site. Without one the buttons would only say so.
bool offers_bleed_control(const Session& session);

// Shows or hides the panel's sections that depend on the loaded scenario. A hidden button
// still works as the Parts' button does, for whoever presses it by name.
void show_sections_for_scenario(const TarnwickSimApp& app, QWidget* panel);

} // namespace tarn
