#pragma once

#include <cstddef>
#include <optional>

class QVBoxLayout;
class QWidget;

namespace tarn {

class TarnwickSimApp;

// The panel's "Patient Stage" drop-down: the running scenario's stages, each with its cue
// as a tooltip; choosing one enters it. Nothing for a scenario without stages.
void add_stage_chooser(TarnwickSimApp& app, QWidget* holder, QVBoxLayout* layout);

// Shows the stage in force in every open panel's drop-down and its cue under it, however it
// was entered: by the course, a treatment or the instructor.
void follow_stage(const TarnwickSimApp& app, std::optional<std::size_t> stage);

} // namespace tarn
