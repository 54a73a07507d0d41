/*
 * Reads the top-level stages list into Stage values, kept in file order, and gathers a text for
 * each fault instead of stopping at the first. read_stages() walks the list and drops repeated
 * ids, while StageReader turns one entry into a Stage. Both add to the same fault list, the one
 * returned with the stages.
 */
#include "scenario/stages.h"

#include "scenario/scenario_format.h"

#include <algorithm>
#include <utility>

namespace tarn {

namespace {

// Holds a reference to the caller's fault list, which must outlive the reader.
class StageReader {
public:
    explicit StageReader(std::vector<std::string>& faults) : faults_(faults) {}

    // Only an entry that is not an object or has no usable id gives nullopt. A fault in another
    // key is noted, that value is left out or defaulted, and the stage is still returned.
    std::optional<Stage> stage(const Json& entry, const std::string& where) {
        if (!entry.is_object()) {
            faults_.push_back(where + " is not an object");
            return std::nullopt;
        }
        const std::string* id = text_member(entry, keys::ID);
        if (id == nullptr || id->empty()) {
            faults_.push_back(where + ".id is not a set text: the stage is passed over");
            return std::nullopt;
        }
        Stage out;
        out.id = *id;
        out.answers = texts(entry, keys::ANSWERS, where);
        out.findings = texts(entry, keys::FINDINGS, where);
        out.bystander_answers = texts(entry, keys::BYSTANDER_ANSWERS, where);
        out.speech = speech(entry, where);
        if (const std::string* cue = text_member(entry, keys::CUE)) {
            out.cue = *cue;
        } else if (member(entry, keys::CUE) != nullptr) {
            faults_.push_back(where + ".cue is not a text");
        }
        entered_by(entry, where, out);
        return out;
    }

private:
    std::vector<std::string>& faults_;

    // A wrong entry costs only itself: {"a": "x", "b": 3} under answers keeps a and notes
    // "stages[0].answers.b is not a text". An absent or null map is empty without a fault.
    std::map<std::string, std::string> texts(const Json& entry, const char* key,
                                             const std::string& where) {
        std::map<std::string, std::string> out;
        const Json* value = member(entry, key);
        if (value == nullptr || value->is_null()) {
            return out;
        }
        if (!value->is_object()) {
            faults_.push_back(where + "." + key + " is not an object");
            return out;
        }
        for (const auto& [name, text] : value->items()) {
            if (text.is_string()) {
                out[name] = text.get<std::string>();
            } else {
                faults_.push_back(where + "." + key + "." + name + " is not a text");
            }
        }
        return out;
    }

    // The match is exact, so "Words" is noted as a fault and read as Normal.
    Speech speech(const Json& entry, const std::string& where) {
        const Json* value = member(entry, keys::SPEECH);
        if (value == nullptr || value->is_null() || *value == SPEECH_NORMAL) {
            return Speech::Normal;
        }
        if (*value == SPEECH_WORDS) {
            return Speech::Words;
        }
        if (*value == SPEECH_NONE) {
            return Speech::None;
        }
        faults_.push_back(where + ".speech is none of \"normal\", \"words\", \"none\"");
        return Speech::Normal;
    }

    // Reads what brings the stage on. The keys are independent, and a stage with none of them is
    // returned without a fault.
    void entered_by(const Json& entry, const std::string& where, Stage& out) {
        if (const Json* step = member(entry, keys::STEP); step != nullptr) {
            // The kind is tested first because get() throws on a text. 2 is taken; 0 and 2.0 are
            // not, the latter being a real. A number too big for int64_t turns negative in the
            // conversion and is refused too.
            if (step->is_number_integer() && step->get<std::int64_t>() >= 1) {
                out.step = step->get<std::int64_t>();
            } else {
                faults_.push_back(where + ".step is not a whole number from 1");
            }
        }
        if (const Json* id = member(entry, keys::INTERVENTION); id != nullptr) {
            if (id->is_string() && !id->get_ref<const std::string&>().empty()) {
                out.intervention = id->get<std::string>();
            } else {
                faults_.push_back(where + ".intervention is not a set text");
            }
        }
        // std::pair turns both key arrays, of different lengths, into const char*, giving the list
        // a single element type. Each pointer leads to the field in out that its key sets.
        for (const auto& [key, flag] : {std::pair{keys::DETERIORATING, &out.deteriorating},
                                        std::pair{keys::AT_START, &out.at_start}}) {
            if (const Json* value = member(entry, key); value != nullptr) {
                if (value->is_boolean()) {
                    *flag = value->get<bool>();
                } else {
                    faults_.push_back(where + "." + key + " is not true or false");
                }
            }
        }
    }
};

} // namespace

StagesRead read_stages(const Json& document) {
    StagesRead read;
    const Json* list = member(document, keys::STAGES);
    if (list == nullptr || list->is_null()) {
        return read;
    }
    if (!list->is_array()) {
        read.faults.emplace_back("stages is not a list");
        return read;
    }
    StageReader reader(read.faults);
    for (std::size_t i = 0; i < list->size(); ++i) {
        // The index is the place in the file's list, not in read.stages, so it stays right after
        // entries are passed over.
        const std::string where = "stages[" + std::to_string(i) + "]";
        auto stage = reader.stage((*list)[i], where);
        if (!stage) {
            continue;
        }
        // Compares with accepted stages only, so the first one keeps the id: for a, b, a the entry
        // stages[2] is dropped. Faults already noted for its other keys stay in the list.
        if (std::ranges::any_of(read.stages,
                                [&](const Stage& earlier) { return earlier.id == stage->id; })) {
            read.faults.push_back(where + ".id repeats an earlier id: the stage is passed over");
            continue;
        }
        read.stages.push_back(std::move(*stage));
    }
    return read;
}

} // namespace tarn
