#pragma once

#include "tools/check/check_file.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace tarn::check::test {

inline std::filesystem::path fixture(const std::string& name) {
    return std::filesystem::path(TARNSIM_SOURCE_DIR) / "tests/check/fixtures" / name;
}

// The fixture that gives no finding, for tests that patch one fault into it.
inline Json clean() {
    std::ifstream in(fixture("clean.json"));
    return Json::parse(in);
}

// The findings one a line, for a failure message.
inline std::string listed(const Findings& findings) {
    std::ostringstream out;
    for (const Finding& f : findings) {
        out << "\n  " << finding_line("-", f);
    }
    return out.str();
}

} // namespace tarn::check::test
