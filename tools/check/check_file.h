#pragma once

#include "scenario/value_words.h"
#include "tools/check/course.h"
#include "tools/check/finding.h"

#include <filesystem>
#include <optional>

namespace tarn::check {

inline constexpr int DEFAULT_MINUTES = 60;

struct FileCheck {
    Findings findings;
    std::optional<Course> course; // when the file is a scenario
};

// The treatments to give on the course that is checked beside the untreated one and drawn.
struct TreatmentPlan {
    Treatments given;
    bool critical = false; // also every intervention the critical actions name
    bool any() const { return critical || !given.empty(); }
};

// Every check of one scenario document, the untreated course run for `minutes`; with a
// plan, also the treated course, whose faults the untreated one does not show are added
// under the same keys, and which is the course kept for the plot.
FileCheck check_document(const Json& document, int minutes, const TreatmentPlan& plan = {});

// Reads the file with the program's own reader first: a file it refuses is an error.
FileCheck check_file(const std::filesystem::path& path, int minutes,
                     const TreatmentPlan& plan = {});

// The plan's treatments for this scenario.
Treatments plan_treatments(const Json& document, const TreatmentPlan& plan);

} // namespace tarn::check
