#pragma once

#include "scenario/value_words.h"

#include <filesystem>
#include <string>

class QComboBox;
class QLabel;

namespace tarn {

// What the scenario list says about the chosen scenario before Start: its `title` and its
// one-line `summary`, each on one line (line breaks become blanks); empty when missing or
// not a text.
struct ScenarioBlurb {
    std::string title;
    std::string summary;
    bool operator==(const ScenarioBlurb&) const = default;
};

ScenarioBlurb scenario_blurb(const Json& document);

// The blurb of the scenario file `name` in `folder`; empty when it cannot be read.
ScenarioBlurb read_scenario_blurb(const std::filesystem::path& folder, const std::string& name);

// Shows the blurb of the scenario chosen in `combo` in the two labels, each hidden while
// it has nothing to say, whenever the choice changes. The file is read at each choice, so
// that an edited scenario shows its new title.
void follow_scenario_choice(QComboBox* combo, QLabel* title, QLabel* summary,
                            std::filesystem::path folder);

} // namespace tarn
