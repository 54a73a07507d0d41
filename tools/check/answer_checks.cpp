/*
 * Puts questions and body regions to the program's own responders and turns stock replies into
 * findings. A responder returns a plan of steps, which the helpers compare with two fixed
 * sentences and, for regions, with the form of the default reaction. check_answers then adds a
 * finding for each match, under the key that an author would fill in.
 */
#include "tools/check/answer_checks.h"

#include "scenario/scenario_format.h"
#include "voice/body_regions.h"
#include "voice/responses.h"
#include "voice/triggers.h"

namespace tarn::check {

namespace {

// Compared whole with the spoken text: if the responders' wording changed, nothing would match and
// the warnings would stop.
constexpr char NOT_SURE[] = "I'm not sure.";
constexpr char NOT_HURT[] = "No, that doesn't hurt.";

bool says(const ResponsePlan& plan, std::string_view text) {
    for (const ResponseStep& step : plan.steps) {
        const Speak* speak = std::get_if<Speak>(&step);
        if (speak != nullptr && speak->text == text) {
            return true;
        }
    }
    return false;
}

// The program's default answer, unless the author wrote that very text.
bool unanswered(const Json& document, std::string_view category) {
    if (!says(respond_assessment(document, category), NOT_SURE)) {
        return false;
    }
    // The plan looks the same when the author wrote this very sentence, so the document decides: a
    // missing or non-string value means the default spoke.
    const Json* answers = member(document, keys::ASSESSMENT);
    const Json* own = answers != nullptr ? member(*answers, category) : nullptr;
    return own == nullptr || !own->is_string() || *own != NOT_SURE;
}

// The default reaction is the finding line first, then the patient's words; a patient's
// own line comes first.
bool default_finding(const ResponsePlan& plan) {
    // The step count comes first, so that steps[0] exists, and the type test comes before
    // std::get, which throws on another type.
    return plan.steps.size() == 2 && std::holds_alternative<Append>(plan.steps[0]) &&
           says(plan, NOT_HURT) &&
           std::get<Append>(plan.steps[0]).text.ends_with("]: No significant findings.\n");
}

} // namespace

Findings check_answers(const Json& document) {
    Findings findings;
    for (const TriggerCategory& trigger : TRIGGERS) {
        if (trigger.kind == TriggerKind::Assessment && unanswered(document, trigger.name)) {
            findings.push_back({std::string(keys::ASSESSMENT) + "." + std::string(trigger.name),
                                Severity::Warning,
                                "no answer: the patient says \"" + std::string(NOT_SURE) + "\""});
        }
    }
    for (const BodyRegion& region : BODY_REGION_TABLE) {
        if (default_finding(respond_exam_region(document, region.key))) {
            findings.push_back(
                {std::string(keys::WOUNDS_BY_REGION) + "." + std::string(region.key),
                 Severity::Note,
                 "no finding and no pain response: the exam shows \"No significant findings.\""});
        }
    }
    return findings;
}

} // namespace tarn::check
