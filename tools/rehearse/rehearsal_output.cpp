/*
 * Turns texts and values into JSON for the console and writes tagged output lines, remembering
 * whether an ERROR was among them.
 */
#include "tools/rehearse/rehearsal_output.h"

#include "physiology/printed_value.h"

#include <cmath>

namespace tarn {

std::string json_text(const std::string& text) {
    return Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string json_array(const std::vector<std::string>& texts) {
    std::string out = "[";
    for (std::size_t i = 0; i < texts.size(); ++i) {
        out += (i ? "," : "") + json_text(texts[i]);
    }
    return out + "]";
}

std::string json_vital(const Json& value) {
    // Tested before is_number(), which also accepts floats, so NaN and infinity never reach
    // printed_value.
    if (value.is_number_float() && !std::isfinite(value.get<double>())) {
        return "null";
    }
    if (value.is_number()) {
        return printed_value(value);
    }
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void RehearsalOutput::line(const std::string& tag, const std::string& rest) {
    // Nothing clears the flag, so one ERROR line keeps had_error() true from then on.
    if (tag == "ERROR") {
        had_error_ = true;
    }
    out_ << tag;
    if (!rest.empty()) {
        out_ << ' ' << rest;
    }
    out_ << '\n';
}

} // namespace tarn
