#pragma once

#include <string>
#include <vector>

namespace tarn::check {

// Error: the program cannot run the file as a scenario, or it shows a value no patient or
// device can show. Warning: something the author should mend. Note: worth knowing, and
// left to the author's choice (a region answered by the program's default finding).
enum class Severity { Note, Warning, Error };

struct Finding {
    std::string path; // the key's path in the format's style ("progression[2].changes.pulse");
                      // empty for the whole file
    Severity severity;
    std::string message;
};

using Findings = std::vector<Finding>;

const char* severity_name(Severity severity);

// "FILE: PATH: warning: message", or "FILE: warning: message" without a path.
std::string finding_line(const std::string& file, const Finding& finding);

// 0 with notes alone or nothing, 1 with a warning, 2 with an error.
int exit_status(const Findings& findings);

} // namespace tarn::check
