/*
 * Compiles the program's understanding file, then lays the instructor's file over it as JSON and
 * compiles the merged text as a whole. The program's file is compiled by itself first, so a fault
 * can be pinned on one file and the program's result is still there when the merge or the second
 * compile fails. Merging the texts rather than the compiled data lets a replaced group or rewrite
 * take effect inside the program's own rules too. Refusals are collected as console lines beside
 * whatever understanding is left.
 */
#include "voice/understanding_files.h"

#include "scenario/value_words.h"

#include <algorithm>

namespace tarn {

namespace fs = std::filesystem;

namespace {

// Merged name by name. "rules" is left out because it is a list whose order decides, which
// merge_rules() handles.
constexpr const char* KEYED_MEMBERS[] = {"rewrite", "join", "groups", "regions"};

// An error, such as a path that does not exist, counts as two different files, and each is then
// read on its own.
bool same_file(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    return fs::equivalent(a, b, ec) && !ec;
}

std::string refused(const fs::path& file, const std::string& why, const char* consequence) {
    return "UNDERSTANDING FILE ERROR: " + file.string() + ": " + why + " - " + consequence;
}

// Program rules [a, b, c] with instructor rules [x, a new b, c switched off] become [x, a, new b].
// A rule switched off that matches no program rule is dropped.
void merge_rules(Json& program, const Json& instructor) {
    if (!instructor.is_array()) {
        program = instructor; // the reader names the fault
        return;
    }
    if (!program.is_array()) {
        return;
    }
    // Kept apart from `program` so that new rules stay in the instructor's order and the id search
    // sees the program's rules alone.
    Json first = Json::array();
    for (const Json& rule : instructor) {
        const Json* id = rule.is_object() && rule.contains("id") ? &rule["id"] : nullptr;
        auto same =
            id == nullptr ? program.end() : std::ranges::find_if(program, [&](const Json& own) {
                return own.is_object() && own.contains("id") && own["id"] == *id;
            });
        const bool off = rule.is_object() && rule.value("off", false) == true;
        if (same != program.end()) {
            if (off) {
                program.erase(same);
            } else {
                *same = rule;
            }
        } else if (!off) {
            first.push_back(rule);
        }
    }
    first.insert(first.end(), program.begin(), program.end());
    program = std::move(first);
}

} // namespace

std::string merged_understanding_text(const std::string& program, const std::string& instructor) {
    Json merged = Json::parse(program);
    const Json extension = Json::parse(instructor);
    if (!merged.is_object() || !extension.is_object()) {
        return extension.dump(); // the reader names the fault
    }
    for (const char* key : KEYED_MEMBERS) {
        if (!extension.contains(key)) {
            continue;
        }
        Json& own = merged[key];
        if (own.is_null()) {
            own = Json::object();
        }
        // A member of the wrong type is copied over as it is, so that compiling the merged text
        // fails and the message names the member.
        if (!own.is_object() || !extension[key].is_object()) {
            own = extension[key];
            continue;
        }
        // The whole value is replaced: a group given again loses the program's phrases. Names are
        // compared as text, so "right_leg left_leg" and "left_leg right_leg" are two separate
        // region entries.
        for (const auto& [name, value] : extension[key].items()) {
            own[name] = value;
        }
    }
    if (extension.contains("rules")) {
        merge_rules(merged["rules"], extension["rules"]);
    }
    return merged.dump();
}

UnderstandingFiles load_understanding_files(const fs::path& program_file,
                                            const fs::path& instructor_file) {
    UnderstandingFiles out;
    UnderstandingText own = read_understanding_text(program_file);
    UnderstandingText extra = same_file(program_file, instructor_file)
                                  ? UnderstandingText{}
                                  : read_understanding_text(instructor_file);
    std::string own_text;
    if (own.found) {
        UnderstandingLoad load = own.error.empty() ? parse_understanding(own.text)
                                                   : UnderstandingLoad{nullptr, own.error};
        if (load.understanding) {
            out.understanding = std::move(load.understanding);
            out.loaded.push_back(program_file);
            own_text = std::move(own.text);
        } else {
            out.console_lines.push_back(refused(
                program_file, load.error,
                extra.found ? "answering without it" : "answering from the trigger table alone"));
        }
    }
    if (!extra.found) {
        return out;
    }
    std::string error = extra.error;
    if (error.empty()) {
        std::string text = extra.text;
        // With no accepted program file, the instructor's text has to stand alone and needs its
        // own "rules" list; laid over a program file it may omit it.
        if (!own_text.empty()) {
            try {
                text = merged_understanding_text(own_text, extra.text);
            } catch (const Json::exception& e) {
                error = std::string("not valid JSON: ") + e.what();
            }
        }
        if (error.empty()) {
            // A rule number in a fault counts in the merged list: with two new rules in front, the
            // program's fifth rule is rule 7.
            UnderstandingLoad load = parse_understanding(text);
            if (load.understanding) {
                out.understanding = std::move(load.understanding);
                out.loaded.push_back(instructor_file);
                return out;
            }
            error = load.error;
        }
    }
    out.console_lines.push_back(refused(instructor_file, error,
                                        out.understanding
                                            ? "answering with the program's file alone"
                                            : "answering from the trigger table alone"));
    return out;
}

// Two loaded files give "[UNDERSTANDING: A, extended by B]". A file loaded while the other was
// refused is named alone; one file and no refusal gives no note.
std::string understanding_files_note(const UnderstandingFiles& files) {
    if (files.loaded.empty() || (files.loaded.size() == 1 && files.console_lines.empty())) {
        return {};
    }
    std::string note = "[UNDERSTANDING: ";
    for (std::size_t i = 0; i < files.loaded.size(); ++i) {
        note += (i ? ", extended by " : "") + files.loaded[i].string();
    }
    return note + "]\n";
}

} // namespace tarn
