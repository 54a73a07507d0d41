#pragma once

class QVBoxLayout;
class QWidget;

namespace tarn {

class TarnwickSimApp;

// The panel's "Patient Stage" drop-down: the running scenario's stages, each with its cue
// as a tooltip; choosing one enters it. Nothing for a scenario without stages.
void add_stage_chooser(TarnwickSimApp& app, QWidget* holder, QVBoxLayout* layout);

} // namespace tarn
