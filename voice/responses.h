#pragma once

#include "scenario/value_words.h"
#include "voice/patient_voice.h"

#include <iosfwd>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tarn {

// The patient's and the scene's answers, decided from the scenario document alone. Each
// operation returns the steps that the application object carries out, in order, after it
// has released the session lock: every text is a copy, so the document may change meanwhile.
// An empty document counts as no scenario.
//
// Texts that the scenario holds in another kind than a text (an answer of 7, say) are
// decided first by the usual words, so 0, false, null, [] and {} count as not set. A value
// that is then used is written and spoken as its compact JSON form (7, 36.5, true), except
// that null gives the empty text; this only matters for the dispatch text and the
// bystander's name, which are used whether set or not.

enum class Voice { Patient, Monitor, Bystander };
enum class BoxKind { Warning, Error, Info };

struct Speak {
    std::string text;
    Voice voice;
    // Whose voice a patient's or a bystander's line is said in: the session sets them from
    // the scenario.
    PatientVoice patient = PatientVoice::Man;
    PatientVoice bystander = PatientVoice::Woman;
    bool operator==(const Speak&) const = default;
};

// The speech role the line is said in.
std::string_view speech_role(const Speak& step);

// Inserted at the very end of the transcript, which is then scrolled to the end.
struct Append {
    std::string text;
    bool operator==(const Append&) const = default;
};

// A modal box titled by its kind ("Warning", "Error", "Info").
struct ShowBox {
    BoxKind kind;
    std::string text;
    bool operator==(const ShowBox&) const = default;
};

using ResponseStep = std::variant<Speak, Append, ShowBox>;

struct ResponsePlan {
    std::vector<ResponseStep> steps;
    // Not empty when a member that must be an object holds another kind: the operation
    // ended before anything was spoken or written, so `steps` is empty. The text is one
    // line naming the member, for the console (behind "LISTEN LOOP ERROR: " on the listen
    // worker, alone on the GUI thread).
    std::string error;

    bool failed() const { return !error.empty(); }
};

std::string_view box_title(BoxKind kind);

// The patient's answer to one assessment category; `symptoms` falls back on the chief
// complaint, and anything unanswered on "I'm not sure.".
ResponsePlan respond_assessment(const Json& scenario, std::string_view category);

// The patient's reaction to the examination of one body region, and the finding. Does
// nothing without a scenario.
ResponsePlan respond_exam_region(const Json& scenario, std::string_view region);

// Works with or without a scenario.
ResponsePlan quick_patient_speak(std::string_view phrase);

ResponsePlan speak_dispatch(const Json& scenario);
ResponsePlan speak_bystander(const Json& scenario);

std::ostream& operator<<(std::ostream& out, const Speak& step);
std::ostream& operator<<(std::ostream& out, const Append& step);
std::ostream& operator<<(std::ostream& out, const ShowBox& step);

} // namespace tarn
