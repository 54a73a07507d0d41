/*
 * Completes, collects and prints the effects that operations return. Voices are filled in place on
 * lines already in the list, while a dialogue plan's steps are appended in their order. Printing
 * an Effect dispatches to the operator of the type it holds.
 */
#include "session/effects.h"

#include <ostream>

namespace tarn {

void give_voices(Effects& effects, PatientVoice patient, PatientVoice bystander) {
    for (Effect& effect : effects) {
        if (auto* said = std::get_if<Speak>(&effect); said && said->voice == Voice::Patient) {
            said->patient = patient;
        } else if (said && said->voice == Voice::Bystander) {
            said->bystander = bystander;
        }
    }
}

bool add_plan(Effects& effects, const ResponsePlan& plan, const std::string& error_prefix) {
    if (plan.failed()) {
        // A failed plan adds none of its steps; effects already in the list stay.
        effects.push_back(ConsoleLine{error_prefix + plan.error});
        return false;
    }
    for (const ResponseStep& step : plan.steps) {
        // Each kind of step must also be an alternative of Effect, or this does not compile.
        std::visit([&](const auto& s) { effects.push_back(s); }, step);
    }
    return true;
}

std::ostream& operator<<(std::ostream& out, const RefreshMonitor&) {
    return out << "refresh monitor";
}

std::ostream& operator<<(std::ostream& out, const UsageRecord& effect) {
    if (effect.kind == UsageRecord::Kind::ScenarioStarted) {
        return out << "usage started " << effect.scenario_name;
    }
    return out << "usage ended " << effect.scenario_name << " " << effect.seconds;
}

std::ostream& operator<<(std::ostream& out, const ConsoleLine& effect) {
    return out << "console " << effect.text;
}

// An effect without changes prints "apply due interval". The from_intervention flag is not
// printed, so two effects that differ only there look alike.
std::ostream& operator<<(std::ostream& out, const ApplyDueChanges& effect) {
    return out << "apply due " << (effect.changes ? effect.changes->dump() : "interval");
}

std::ostream& operator<<(std::ostream& out, const RecordEvents& effect) {
    out << "record";
    for (const Json& event : effect.events) {
        out << " " << event.dump();
    }
    return out;
}

std::ostream& operator<<(std::ostream& out, const Effect& effect) {
    std::visit([&](const auto& e) { out << e; }, effect);
    return out;
}

} // namespace tarn
