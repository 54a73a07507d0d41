#pragma once

#include <string>
#include <utility>
#include <vector>

class QVBoxLayout;
class QWidget;

namespace tarn {

class TarnwickSimApp;

// The history questions the panel asks in the trainee's place: every assessment category
// of the trigger table, in its order, with the button's label.
std::vector<std::pair<std::string, std::string>> history_questions();

// The panel's "Scenario Control" section: Resume, which goes on after Pause.
void add_resume_section(TarnwickSimApp& app, QWidget* content, QVBoxLayout* layout);

// The panel's "History" section: one button per history question.
void add_history_section(TarnwickSimApp& app, QWidget* content, QVBoxLayout* layout);

// The panel's "Patient Monitor" section: the active alarms in one line, Cycle NIBP and the
// cuff's interval.
void add_monitor_section(TarnwickSimApp& app, QWidget* content, QVBoxLayout* layout);
// Shows the application's active alarms and cuff interval in every open panel.
void show_monitor_alarms(const TarnwickSimApp& app);

} // namespace tarn
