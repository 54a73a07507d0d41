/*
 * Turns findings into lines of text and a single status number.
 */
#include "tools/check/finding.h"

#include <algorithm>

namespace tarn::check {

const char* severity_name(Severity severity) {
    switch (severity) {
    case Severity::Note:
        return "note";
    case Severity::Warning:
        return "warning";
    // Leaves the switch instead of returning, so the function ends in a return for every value.
    case Severity::Error:
        break;
    }
    return "error";
}

std::string finding_line(const std::string& file, const Finding& finding) {
    std::string line = file + ": ";
    if (!finding.path.empty()) {
        line += finding.path + ": ";
    }
    return line + severity_name(finding.severity) + ": " + finding.message;
}

int exit_status(const Findings& findings) {
    int status = 0;
    for (const Finding& finding : findings) {
        // The highest rank wins whatever the order: a warning, an error and a note together give
        // 2.
        status = std::max(status, finding.severity == Severity::Error     ? 2
                                  : finding.severity == Severity::Warning ? 1
                                                                          : 0);
    }
    return status;
}

} // namespace tarn::check
