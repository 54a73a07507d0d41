/*
 * Tells CPR interventions from others by the whole words of their id and label, and follows
 * whether compressions are running as a small state that update moves on with each call. A higher
 * count starts them; while they run, a changed rhythm text is put to in_arrest, which keeps or
 * ends them.
 */
#include "monitor/cpr_course.h"

#include <vector>

namespace tarn {

namespace {

std::vector<std::string> words_of(std::string_view text) {
    std::vector<std::string> words(1);
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if ((u >= 'a' && u <= 'z') || (u >= '0' && u <= '9')) {
            words.back() += c;
        } else if (u >= 'A' && u <= 'Z') {
            words.back() += static_cast<char>(u - 'A' + 'a');
        } else if (!words.back().empty()) {
            words.emplace_back();
        }
    }
    return words;
}

bool has_word(std::string_view text, std::initializer_list<std::string_view> wanted) {
    for (const std::string& word : words_of(text)) {
        for (std::string_view w : wanted) {
            if (word == w) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

bool is_cpr_intervention(std::string_view id, std::string_view label) {
    return has_word(id, {"cpr", "compression", "compressions"}) || has_word(label, {"cpr"});
}

bool CprCourse::update(std::size_t givings, const MonitorInputs& inputs) {
    // A count fallen from 5 to 2 is taken over here first, so the next test finds no rise and the
    // course stays stopped.
    if (givings < givings_) {
        running_ = false;
        givings_ = givings;
    }
    if (givings > givings_) {
        givings_ = givings;
        running_ = true;
        rhythm_text_ = inputs.rhythm_text;
    } else if (running_ && inputs.rhythm_text != rhythm_text_) {
        rhythm_text_ = inputs.rhythm_text;
        running_ = in_arrest(inputs);
    }
    return running_;
}

} // namespace tarn
