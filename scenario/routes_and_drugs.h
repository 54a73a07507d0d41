#pragma once

// The words a trainee uses for a route of giving and for the drugs of prehospital care, so
// that "narcan four milligrams intranasal" can be told from "naloxone IV".

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarn {

// A route's name as the scenario writes it ("IV", "IN", "NEB", ...), from its name or any
// of its words ("intranasal", "nebulized"), letter case aside; nothing for an unknown one.
std::optional<std::string> route_name(std::string_view text);

// How a route reads in the transcript: "intranasal" for IN.
std::string route_words(std::string_view name);

// The drug's name for the drug a scenario writes: "naloxone" for "Narcan" or "naloxone";
// a drug the program does not know is its own text in lower case.
std::string drug_name(std::string_view text);

// The routes and the drugs the words name, in the order of the words, each once. `words`
// are lower-case words; `own_drugs` are the scenario's drug names, recognised beside the
// program's own.
std::vector<std::string> routes_named(const std::vector<std::string>& words);
std::vector<std::string> drugs_named(const std::vector<std::string>& words,
                                     const std::vector<std::string>& own_drugs);

} // namespace tarn
