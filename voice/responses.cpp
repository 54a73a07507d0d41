/*
 * Turns the scenario's JSON and a request into a plan of steps: texts to speak, lines to append
 * and boxes to show. Nothing is carried out here and no state is kept between calls. The public
 * functions look members up, test their kind and then build steps from copied text, so a plan that
 * carries an error has no steps. The stream operators at the end print a step as one line of text.
 */
#include "voice/responses.h"

#include "scenario/scenario_format.h"
#include "support/ascii_case.h"

#include <optional>
#include <ostream>
#include <utility>

namespace tarn {

namespace {

// Static, because object_or_empty hands out its address and callers keep that pointer while they
// look up members.
const Json& empty_object() {
    static const Json value = Json::object();
    return value;
}

bool has_scenario(const Json& scenario) {
    return scenario.is_object() && !scenario.empty();
}

// The object held by `key`, an empty object when the key is absent, or nullptr when the
// key holds another kind.
const Json* object_or_empty(const Json& parent, std::string_view key) {
    const Json* value = member(parent, key);
    if (value == nullptr) {
        return &empty_object();
    }
    return value->is_object() ? value : nullptr;
}

ResponsePlan wrong_kind(std::string_view member_path) {
    return {{}, "scenario member \"" + std::string(member_path) + "\" is not an object"};
}

std::string json_form(const Json& value) {
    // An indent of -1 keeps the output on one line, and invalid UTF-8 is replaced where the
    // default handler would throw.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Going through JSON escapes quotes and line breaks, so a printed step stays on one line.
std::string quoted(const std::string& text) {
    return json_form(Json(text));
}

// A string is returned bare, without JSON quotes; 36.5 becomes "36.5" and null the empty text.
std::string as_text(const Json& value) {
    if (value.is_string()) {
        return value.get<std::string>();
    }
    return value.is_null() ? std::string() : json_form(value);
}

// Separates "no answer" from an answer: a missing value or a 0 gives nullopt, while 7 gives "7".
std::optional<std::string> set_text(const Json* value) {
    if (value == nullptr || !is_set(*value)) {
        return std::nullopt;
    }
    return as_text(*value);
}

ResponsePlan patient_says(std::string text) {
    // The transcript line copies the text first, because the text is moved into the spoken step on
    // the next line.
    std::string line = "PATIENT: " + text + "\n";
    return {{Speak{std::move(text), Voice::Patient}, Append{std::move(line)}}, {}};
}

ResponsePlan box(BoxKind kind, std::string text) {
    return {{ShowBox{kind, std::move(text)}}, {}};
}

// A region without an entry of its own (missing or null; an empty text is an entry) takes
// its finding from `extremities`, whatever the region.
const Json* finding_of(const Json& wounds, std::string_view region, bool& extremities_wrong) {
    const Json* finding = member(wounds, region);
    const Json* extremities = member(wounds, keys::EXTREMITIES);
    // With "chest" null and extremities {"chest": "bruise"}, the finding is "bruise". The kind of
    // `extremities` is tested only when the region has no entry of its own, so a wrong one does
    // not disturb regions that have one.
    if ((finding != nullptr && !finding->is_null()) || extremities == nullptr) {
        return finding;
    }
    extremities_wrong = !extremities->is_object();
    return member(*extremities, region);
}

} // namespace

std::string_view box_title(BoxKind kind) {
    switch (kind) {
    case BoxKind::Warning:
        return "Warning";
    case BoxKind::Error:
        return "Error";
    case BoxKind::Info:
        break;
    }
    // Reached by Info and by a value outside the enumeration, so there is a title in either case.
    return "Info";
}

ResponsePlan respond_assessment(const Json& scenario, std::string_view category) {
    const Json* answers = object_or_empty(scenario, keys::ASSESSMENT);
    if (answers == nullptr) {
        return wrong_kind("assessment");
    }
    std::optional<std::string> answer = set_text(member(*answers, category));
    // Only "symptoms" has other keys to try, in this order; the first one that is set wins.
    if (!answer && category == "symptoms") {
        answer = set_text(member(*answers, keys::CHIEF_COMPLAINT));
        if (!answer) {
            answer = set_text(member(*answers, keys::CHIEF_COMPLAINT_WITH_BLANK));
        }
    }
    return patient_says(answer.value_or("I'm not sure."));
}

ResponsePlan respond_exam_region(const Json& scenario, std::string_view region) {
    if (!has_scenario(scenario)) {
        return {};
    }
    // The kind checks all come before the first step is built, so an error is never returned
    // beside a half-made plan.
    const Json* pain_responses = object_or_empty(scenario, keys::PAIN_RESPONSE);
    if (pain_responses == nullptr) {
        return wrong_kind("pain_response");
    }
    const Json* wounds = object_or_empty(scenario, keys::WOUNDS_BY_REGION);
    if (wounds == nullptr) {
        return wrong_kind("wounds_by_region");
    }
    bool extremities_wrong = false;
    const Json* finding_value = finding_of(*wounds, region, extremities_wrong);
    if (extremities_wrong) {
        return wrong_kind("wounds_by_region.extremities");
    }

    std::optional<std::string> pain = set_text(member(*pain_responses, region));
    std::optional<std::string> finding = set_text(finding_value);
    std::string exam_prefix = "[EXAM - " + upper_case(region) + "]: ";
    ResponsePlan plan;
    // For "chest", pain alone gives only the patient's speech and transcript line. A finding alone
    // gives only "[EXAM - CHEST]: " and its text. With both, the patient's two steps come first.
    // With neither, the exam line reports no findings and the patient denies pain aloud, without a
    // PATIENT line.
    if (pain) {
        plan = patient_says(*pain);
    }
    if (finding) {
        plan.steps.push_back(Append{exam_prefix + *finding + "\n"});
    } else if (!pain) {
        plan.steps.push_back(Append{exam_prefix + "No significant findings.\n"});
        plan.steps.push_back(Speak{"No, that doesn't hurt.", Voice::Patient});
    }
    return plan;
}

ResponsePlan quick_patient_speak(std::string_view phrase) {
    return patient_says(std::string(phrase));
}

ResponsePlan speak_dispatch(const Json& scenario) {
    if (!has_scenario(scenario)) {
        return box(BoxKind::Warning, "No scenario loaded");
    }
    const Json* dispatch = member(scenario, keys::DISPATCH);
    // Only a missing member gives "No dispatch info"; a null one is used as the empty text.
    std::string text = dispatch != nullptr ? as_text(*dispatch) : "No dispatch info";
    std::string line = "\nDISPATCH: " + text + "\n";
    return {{Append{std::move(line)}, Speak{std::move(text), Voice::Monitor}}, {}};
}

ResponsePlan speak_bystander(const Json& scenario) {
    if (!has_scenario(scenario)) {
        return box(BoxKind::Warning, "No scenario loaded");
    }
    const Json* bystander = member(scenario, keys::BYSTANDER);
    // A value that counts as not set, such as null or 0, is not reported as the wrong kind; a
    // non-empty string is.
    if (bystander != nullptr && is_set(*bystander) && !bystander->is_object()) {
        return wrong_kind("bystander");
    }
    std::optional<std::string> info =
        bystander != nullptr ? set_text(member(*bystander, keys::INFO)) : std::nullopt;
    if (!info) {
        return box(BoxKind::Info, "No bystander information in this scenario");
    }
    // `info` is set only when `bystander` was found, so the pointer can be dereferenced here.
    const Json* name = member(*bystander, keys::NAME);
    std::string name_text = name != nullptr ? as_text(*name) : "Bystander";
    std::string line = "\nBYSTANDER (" + name_text + "): " + *info + "\n";
    return {{Append{std::move(line)}, Speak{std::move(*info), Voice::Bystander}}, {}};
}

std::string_view speech_role(const Speak& step) {
    // Each voice reads only its own field of the step; the monitor's role is fixed.
    switch (step.voice) {
    case Voice::Patient:
        return patient_role(step.patient);
    case Voice::Bystander:
        return bystander_role(step.bystander);
    case Voice::Monitor:
        break;
    }
    return MONITOR_ROLE;
}

std::ostream& operator<<(std::ostream& out, const Speak& step) {
    return out << "speak " << speech_role(step) << " " << quoted(step.text);
}

std::ostream& operator<<(std::ostream& out, const Append& step) {
    return out << "append " << quoted(step.text);
}

std::ostream& operator<<(std::ostream& out, const ShowBox& step) {
    return out << box_title(step.kind) << " box " << quoted(step.text);
}

} // namespace tarn
