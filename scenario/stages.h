#pragma once

// The scenario's stages: how the patient answers, what the examination finds and how well
// he speaks from a point of the course on, read once at Start.

#include "scenario/value_words.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tarn {

enum class Speech { Normal, Words, None };

struct Stage {
    std::string id;
    std::map<std::string, std::string> answers;  // assessment category -> answer
    std::map<std::string, std::string> findings; // body region -> finding
    // assessment category -> the bystander's answer while the patient cannot answer
    std::map<std::string, std::string> bystander_answers;
    Speech speech = Speech::Normal;
    std::string cue; // the instructor's one line
    // What enters it: the top-level timeline's step (from 1), an intervention given, the
    // consciousness change. The instructor can enter any stage.
    std::optional<std::int64_t> step;
    std::optional<std::string> intervention;
    bool deteriorating = false;
    bool at_start = false;
};

struct StagesRead {
    std::vector<Stage> stages; // file order; unusable entries left out
    std::vector<std::string> faults;
};

StagesRead read_stages(const Json& document);

} // namespace tarn
