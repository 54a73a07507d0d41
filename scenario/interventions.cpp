/*
 * Turns the interventions list of a scenario document into Intervention values, and gathers what
 * is wrong with it as fault lines instead of stopping. read_interventions() gives each list
 * element to Reader::entry(), which calls one reading method per key; moment() and progression()
 * serve the intervention itself as well as its outcomes. A path such as
 * "interventions[2].outcomes[0]" is passed down so that each fault names its place. A faulty
 * optional value mostly falls back to its default, while an element that is no object, or has no
 * usable id or a repeated one, is left out whole.
 */
#include "scenario/interventions.h"

#include "scenario/routes_and_drugs.h"
#include "scenario/scenario_format.h"

#include <algorithm>

namespace tarn {

namespace {

// Reads single keys of an intervention and reports to a fault list that it does not own: the list
// must outlive the Reader. In most methods an absent key and a null mean the same, the default,
// and neither is a fault.
class Reader {
public:
    explicit Reader(std::vector<std::string>& faults) : faults_(faults) {}

    void fault(const std::string& where, const std::string& what) {
        // Gives lines such as "interventions[2].route is not a text".
        faults_.push_back(where + " " + what);
    }

    // A set text, or nothing; a value of another kind (null and empty texts aside) is
    // reported.
    std::optional<std::string> text(const Json& object, const char* key, const std::string& where) {
        const Json* value = member(object, key);
        if (value == nullptr || value->is_null()) {
            return std::nullopt;
        }
        if (!value->is_string()) {
            fault(where + "." + key, "is not a text");
            return std::nullopt;
        }
        // An empty text counts as unset, so the caller's fallback applies: a label of "" ends up
        // as the id.
        if (value->get_ref<const std::string&>().empty()) {
            return std::nullopt;
        }
        return value->get<std::string>();
    }

    // One text or a list of texts; entries of another kind are reported and passed over.
    std::vector<std::string> texts(const Json& object, const char* key, const std::string& where) {
        const Json* value = member(object, key);
        std::vector<std::string> out;
        if (value == nullptr || value->is_null()) {
            return out;
        }
        // A lone text is a list of one. Unlike in text(), an empty text is kept.
        if (value->is_string()) {
            out.push_back(value->get<std::string>());
            return out;
        }
        if (!value->is_array()) {
            fault(where + "." + key, "is neither a list nor a text");
            return out;
        }
        for (std::size_t i = 0; i < value->size(); ++i) {
            if ((*value)[i].is_string()) {
                out.push_back((*value)[i].get<std::string>());
            } else {
                // The index is the place in the document, which differs from the place in `out`
                // once an entry has been passed over.
                fault(where + "." + key + "[" + std::to_string(i) + "]", "is not a text");
            }
        }
        return out;
    }

    // A map of texts; entries of another kind are reported and passed over.
    std::map<std::string, std::string> text_map(const Json& object, const char* key,
                                                const std::string& where) {
        const Json* value = member(object, key);
        std::map<std::string, std::string> out;
        if (value == nullptr || value->is_null()) {
            return out;
        }
        if (!value->is_object()) {
            fault(where + "." + key, "is not an object");
            return out;
        }
        for (const auto& [name, entry] : value->items()) {
            if (entry.is_string()) {
                out[name] = entry.get<std::string>();
            } else {
                fault(where + "." + key + "." + name, "is not a text");
            }
        }
        return out;
    }

    // Reads its keys straight from the object that hosts the moment: the intervention for what
    // happens when it is given, or an entry of its delayed effects or outcomes. bystander_responds
    // is not set here but by set_bystander_responds(), once every moment has been read.
    InterventionMoment moment(const Json& object, const std::string& where) {
        InterventionMoment moment;
        const Json* changes = member(object, keys::CHANGES);
        if (changes != nullptr && changes->is_object()) {
            // Taken over as it stands; only its being an object is checked here.
            moment.changes = *changes;
        } else if (changes != nullptr && !changes->is_null()) {
            fault(where + ".changes", "is not an object");
        }
        moment.answers = text_map(object, keys::ANSWERS, where);
        moment.findings = text_map(object, keys::FINDINGS, where);
        moment.response = text(object, keys::RESPONSE, where);
        return moment;
    }

    // Gives the delayed effects in the order of the document, not sorted by their time. A faulty
    // entry is left out and the ones after it are still read.
    std::vector<DelayedMoment> delayed(const Json& object, const std::string& where) {
        std::vector<DelayedMoment> out;
        const Json* list = member(object, keys::DELAYED);
        if (list == nullptr || list->is_null()) {
            return out;
        }
        if (!list->is_array()) {
            fault(where + ".delayed", "is not a list");
            return out;
        }
        for (std::size_t i = 0; i < list->size(); ++i) {
            const std::string at = where + ".delayed[" + std::to_string(i) + "]";
            const Json& entry = (*list)[i];
            if (!entry.is_object()) {
                fault(at, "is not an object");
                continue;
            }
            const Json* after = member(entry, keys::AFTER_SECONDS);
            // Without the key the effect is due after 0 seconds. A value that is no number, null
            // included, drops the entry, since its time is not known.
            if (after != nullptr && !after->is_number()) {
                fault(at + ".after_seconds", "is not a number");
                continue;
            }
            out.push_back({after != nullptr ? after->get<double>() : 0.0, moment(entry, at)});
        }
        return out;
    }

    // Writes through references because an intervention and an outcome both have this pair of
    // fields. When the key is absent, null or faulty neither is touched, and `replacement` is set
    // only along with Replace.
    void progression(const Json& object, const std::string& where, ProgressionAction& action,
                     Json& replacement) {
        const Json* value = member(object, keys::PROGRESSION);
        if (value == nullptr || value->is_null()) {
            return;
        }
        if (value->is_string() && *value == STOP_PROGRESSION) {
            action = ProgressionAction::Stop;
        } else if (value->is_object() || value->is_array()) {
            // The inside of the replacement is not checked here.
            action = ProgressionAction::Replace;
            replacement = *value;
        } else {
            fault(where + ".progression", "is neither \"stop\" nor a progression");
        }
    }

    std::optional<double> seconds(const Json& object, const char* key, const std::string& where) {
        const Json* value = member(object, key);
        if (value == nullptr || value->is_null()) {
            return std::nullopt;
        }
        // The kind is tested first, since get<double>() throws on a text. 0 is accepted and a
        // negative number is not. Nothing comes back for an absent or faulty value, so that the
        // caller picks the meaning: 0.0 for the minimum interval, no limit set for an outcome.
        if (!value->is_number() || value->get<double>() < 0) {
            fault(where + "." + key, "is not a number of seconds");
            return std::nullopt;
        }
        return value->get<double>();
    }

    // `repeat`: a whole number of times in all, or true for no limit.
    std::int64_t times(const Json& object, const std::string& where) {
        const Json* value = member(object, keys::REPEAT);
        // The result 0 stands for no limit, so it cannot be asked for as a number. Absent, null or
        // false gives 1, true gives 0, and 3 gives 3; a written 0, -1 or 2.5 is a fault and gives
        // 1.
        if (value == nullptr || value->is_null() || *value == false) {
            return 1;
        }
        if (*value == true) {
            return 0;
        }
        // A number written with a decimal point, such as 3.0, is not an integer to the JSON
        // library and is refused too.
        if (!value->is_number_integer() || value->get<std::int64_t>() < 1) {
            fault(where + ".repeat", "is neither a whole number of times nor true");
            return 1;
        }
        return value->get<std::int64_t>();
    }

    // Keeps the outcomes in the order of the document. A faulty count drops the whole outcome,
    // while a fault in another of its keys costs only that value.
    std::vector<InterventionOutcome> outcomes(const Json& object, const std::string& where) {
        std::vector<InterventionOutcome> out;
        const Json* list = member(object, keys::OUTCOMES);
        if (list == nullptr || list->is_null()) {
            return out;
        }
        if (!list->is_array()) {
            fault(where + ".outcomes", "is not a list");
            return out;
        }
        for (std::size_t i = 0; i < list->size(); ++i) {
            const std::string at = where + ".outcomes[" + std::to_string(i) + "]";
            const Json& entry = (*list)[i];
            if (!entry.is_object()) {
                fault(at, "is not an object");
                continue;
            }
            InterventionOutcome outcome;
            const Json* count = member(entry, keys::COUNT);
            // Without the key the count keeps the default of InterventionOutcome. A null is not
            // the same as no key here: it falls to the fault below.
            if (count != nullptr && count->is_number_integer() && count->get<std::int64_t>() >= 1) {
                outcome.count = count->get<std::int64_t>();
            } else if (count != nullptr) {
                fault(at + ".count", "is not a whole number from 1: the outcome is passed over");
                continue;
            }
            outcome.first_within_seconds = seconds(entry, keys::FIRST_WITHIN_SECONDS, at);
            outcome.first_after_seconds = seconds(entry, keys::FIRST_AFTER_SECONDS, at);
            outcome.with = texts(entry, keys::WITH, at);
            outcome.moment = moment(entry, at);
            progression(entry, at, outcome.progression, outcome.replacement);
            out.push_back(std::move(outcome));
        }
        return out;
    }

    // Writes into `out` only for the two known words; otherwise the intervention keeps its default
    // action.
    void decompensation(const Json& object, const std::string& where, Intervention& out) {
        const Json* value = member(object, keys::DECOMPENSATION);
        if (value == nullptr || value->is_null()) {
            return;
        }
        if (value->is_string() && *value == HALT_DECOMPENSATION) {
            out.decompensation = Intervention::DecompensationAction::Halt;
        } else if (value->is_string() && *value == RESTART_DECOMPENSATION) {
            out.decompensation = Intervention::DecompensationAction::Restart;
        } else {
            fault(where + ".decompensation", "is neither \"halt\" nor \"restart\"");
        }
    }

    std::vector<Json> site_ids(const Json& object, const std::string& where) {
        const Json* value = member(object, keys::CONTROLS_BLEEDING);
        std::vector<Json> out;
        if (value == nullptr || value->is_null()) {
            return out;
        }
        // An id is kept as the JSON value it was, so the number 1 and the text "1" remain
        // different ids.
        auto is_id = [](const Json& id) { return id.is_string() || id.is_number(); };
        if (is_id(*value)) {
            out.push_back(*value);
        } else if (value->is_array()) {
            for (std::size_t i = 0; i < value->size(); ++i) {
                if (is_id((*value)[i])) {
                    out.push_back((*value)[i]);
                } else {
                    fault(where + ".controls_bleeding[" + std::to_string(i) + "]",
                          "is neither a text nor a number");
                }
            }
        } else {
            fault(where + ".controls_bleeding", "is neither a list nor a site id");
        }
        return out;
    }

    // Every moment of the intervention: when given, its delayed effects, its outcomes.
    static void set_bystander_responds(Intervention& intervention) {
        // Reaches only the moments already in the intervention, so it must run after given,
        // delayed and outcomes are filled; one added later would keep its default speaker.
        intervention.given.bystander_responds = true;
        for (DelayedMoment& later : intervention.delayed) {
            later.moment.bystander_responds = true;
        }
        for (InterventionOutcome& outcome : intervention.outcomes) {
            outcome.moment.bystander_responds = true;
        }
    }

    std::optional<Intervention> entry(const Json& object, const std::string& where) {
        if (!object.is_object()) {
            fault(where, "is not an object");
            return std::nullopt;
        }
        Intervention out;
        // The id comes first because nothing can be kept without it: an intervention passed over
        // here adds this one fault and none for its other keys.
        const Json* id = member(object, keys::ID);
        if (id == nullptr || !id->is_string() || id->get_ref<const std::string&>().empty()) {
            fault(where + ".id", "is not a set text: the intervention is passed over");
            return std::nullopt;
        }
        out.id = id->get<std::string>();
        // A label that is absent, empty or of the wrong kind is replaced by the id; the last case
        // is also a fault.
        out.label = text(object, keys::LABEL, where).value_or(out.id);
        out.spoken_forms = texts(object, keys::SPOKEN_FORMS, where);
        out.given = moment(object, where);
        out.delayed = delayed(object, where);
        progression(object, where, out.progression, out.replacement);
        decompensation(object, where, out);
        out.controls_bleeding = site_ids(object, where);
        out.wrong = text(object, keys::WRONG, where);
        out.times = times(object, where);
        out.min_interval_seconds = seconds(object, keys::MIN_INTERVAL_SECONDS, where).value_or(0.0);
        out.outcomes = outcomes(object, where);
        // Called without a drug as well, with an empty text.
        out.drug = drug_name(text(object, keys::DRUG, where).value_or(""));
        // Stands after the moments have been read, as set_bystander_responds() needs. An absent
        // speaker compares unequal to "bystander" and passes both tests, which leaves the moments
        // as they are, just as "patient" does.
        if (auto speaker = text(object, keys::RESPONSE_BY, where); speaker == "bystander") {
            set_bystander_responds(out);
        } else if (speaker && *speaker != "patient") {
            fault(where + ".response_by", "is neither \"patient\" nor \"bystander\"");
        }
        if (auto route = text(object, keys::ROUTE, where)) {
            // An unknown route is reported but does not cost the intervention, which keeps the
            // default route.
            if (auto name = route_name(*route)) {
                out.route = *name;
            } else {
                fault(where + ".route", "is not a route the program knows");
            }
        }
        // Assigned only when the key is set: an absent or null key leaves the default, while an
        // empty list is taken as an empty list.
        if (const Json* heard = member(object, keys::HEARD_IN_STAGES); heard && !heard->is_null()) {
            out.heard_in_stages = texts(object, keys::HEARD_IN_STAGES, where);
        }
        return out;
    }

private:
    std::vector<std::string>& faults_;
};

} // namespace

InterventionsRead read_interventions(const Json& document) {
    InterventionsRead read;
    // A document without the key has no interventions, which is no fault.
    const Json* list = member(document, keys::INTERVENTIONS);
    if (list == nullptr || list->is_null()) {
        return read;
    }
    // Reports go straight into the result, so nothing has to be copied over at the end.
    Reader reader(read.faults);
    if (!list->is_array()) {
        reader.fault("interventions", "is not a list");
        return read;
    }
    for (std::size_t i = 0; i < list->size(); ++i) {
        const std::string where = "interventions[" + std::to_string(i) + "]";
        auto intervention = reader.entry((*list)[i], where);
        if (!intervention) {
            continue;
        }
        // Compares with the interventions kept so far, so the first one with an id wins. With the
        // ids "a", "b", "a" the third is dropped and reported as interventions[2].id; an element
        // passed over earlier does not block a later one.
        const bool repeated =
            std::ranges::any_of(read.interventions, [&](const Intervention& earlier) {
                return earlier.id == intervention->id;
            });
        if (repeated) {
            reader.fault(where + ".id", "repeats an earlier id: the intervention is passed over");
            continue;
        }
        read.interventions.push_back(std::move(*intervention));
    }
    return read;
}

} // namespace tarn
