/*
 * Settles which intervention a spoken order means once the drug and route in the words are weighed
 * against the one that matched by spoken form. spoken_giving starts from that match and keeps it
 * when the words name nothing that differs. Otherwise it searches the interventions heard in the
 * current stage for the wanted drug and route, and failing that returns the named text with no
 * intervention. Nothing here changes the session, and a returned pointer points into
 * session.interventions, so it must not outlive that list.
 */
#include "session/intervention_routes.h"

#include "scenario/routes_and_drugs.h"
#include "session/interventions.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace tarn {

namespace {

// Punctuation other than the apostrophe becomes a space and so parts words: "I.V. push" gives "i",
// "v" and "push".
std::vector<std::string> plain_words(std::string_view text) {
    std::string plain;
    for (char c : text) {
        if (c == '\'') {
            continue; // "i'm" is one word, never the route "i m"
        }
        // std::isalnum and std::tolower are undefined for negative values, which a plain char can
        // hold for bytes above 127.
        const auto byte = static_cast<unsigned char>(c);
        plain += std::isalnum(byte) != 0 ? static_cast<char>(std::tolower(byte)) : ' ';
    }
    std::istringstream in(plain);
    std::vector<std::string> words;
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}

bool contains(const std::vector<std::string>& list, const std::string& item) {
    return std::ranges::find(list, item) != list.end();
}

std::vector<std::string> scenario_drugs(const Session& session) {
    std::vector<std::string> drugs;
    for (const Intervention& intervention : session.interventions) {
        if (!intervention.drug.empty()) {
            drugs.push_back(intervention.drug);
        }
    }
    return drugs;
}

// The intervention of this drug on this route; one without a route of its own takes any.
const Intervention* with_drug_and_route(const Session& session, const std::string& drug,
                                        const std::string& route) {
    const Intervention* any_route = nullptr;
    for (const Intervention& intervention : session.interventions) {
        if (intervention.drug != drug || !heard_in_current_stage(session, intervention)) {
            continue;
        }
        if (intervention.route == route) {
            return &intervention;
        }
        if (intervention.route.empty() || route.empty()) {
            // The first loose match is kept, but the loop goes on, as a later intervention with
            // the exact route wins over it.
            any_route = any_route != nullptr ? any_route : &intervention;
        }
    }
    return any_route;
}

std::string named_text(const std::string& drug, const std::string& route) {
    if (route.empty()) {
        return drug;
    }
    return drug.empty() ? route_words(route) : drug + " " + route_words(route);
}

} // namespace

SpokenGiving spoken_giving(const Session& session, std::string_view lower_cased_words,
                           const Understanding* understanding) {
    const Intervention* base = spoken_intervention(session, lower_cased_words, understanding);
    if (base == nullptr || (base->drug.empty() && base->route.empty())) {
        return {base, std::nullopt};
    }
    const std::vector<std::string> words = plain_words(lower_cased_words);
    const std::vector<std::string> drugs = drugs_named(words, scenario_drugs(session));
    const std::vector<std::string> routes = routes_named(words);
    std::string drug = base->drug;
    // The matched drug stands if it is among those named; otherwise the first one named takes its
    // place.
    if (!drug.empty() && !drugs.empty() && !contains(drugs, drug)) {
        drug = drugs.front();
    }
    std::string route = base->route;
    if (!routes.empty() && !contains(routes, route)) {
        route = routes.front();
    }
    const bool base_route = base->route.empty() || base->route == route;
    if (drug == base->drug && base_route) {
        return {base, std::nullopt};
    }
    // With no drug to search by, a differing route goes straight to the named text.
    if (!drug.empty()) {
        if (const Intervention* other = with_drug_and_route(session, drug, route)) {
            return {other, std::nullopt};
        }
    }
    return {nullptr, named_text(drug, route)};
}

} // namespace tarn
