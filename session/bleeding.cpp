/*
 * Keeps track of which of the scenario's bleeding sites are controlled. The marks live in
 * session.bleeding_controlled under the site's id, and the scenario document itself stays
 * unchanged. Both marking functions walk the list in order and return only the sites they newly
 * marked. The check for a remaining uncontrolled site reads the same marks, so halting
 * decompensation takes effect only when it is asked after the marking.
 */
#include "session/bleeding.h"

#include "physiology/printed_value.h"
#include "scenario/scenario_format.h"

#include <algorithm>

namespace tarn {

namespace {

// Sites without an id share one mark.
Json site_id(const Json& site) {
    const Json* id = member(site, keys::ID);
    return id != nullptr ? *id : Json();
}

bool accepts(Session& session, const Json& site, const std::string& method, std::size_t index) {
    const Json* methods = member(site, keys::CONTROLLED_BY);
    if (methods == nullptr) {
        return false;
    }
    // A text is searched for the method anywhere inside it, so "tourniquet, direct pressure"
    // accepts "direct pressure". An entry of a list must equal the method exactly.
    if (methods->is_string()) {
        return methods->get_ref<const std::string&>().find(method) != std::string::npos;
    }
    if (methods->is_array()) {
        for (const Json& entry : *methods) {
            if (entry.is_string() && entry.get_ref<const std::string&>() == method) {
                return true;
            }
        }
        return false;
    }
    report_fault_once(session, "bleeding_sites[" + std::to_string(index) +
                                   "].controlled_by is neither a list nor a text");
    return false;
}

// Falls back from the location to a printable id and then to the position, counted from 1: the
// site at index 0 becomes "bleeding site 1".
std::string site_name(const Json& site, std::size_t index) {
    const std::string* location = text_member(site, keys::LOCATION);
    if (location != nullptr && !location->empty()) {
        return *location;
    }
    const Json* id = member(site, keys::ID);
    if (id != nullptr && (id->is_string() || id->is_number()) && !printed_value(*id).empty()) {
        return printed_value(*id);
    }
    return "bleeding site " + std::to_string(index + 1);
}

const Json* bleeding_sites(const Json& document) {
    const Json* sites = member(document, keys::BLEEDING_SITES);
    // An empty list counts as no list, so callers report NoSites rather than a control that
    // matched nothing.
    return sites != nullptr && sites->is_array() && !sites->empty() ? sites : nullptr;
}

} // namespace

BleedControlOutcome record_bleed_control(Session& session, const std::string& method) {
    using Kind = BleedControlOutcome::Kind;
    if (!session.has_scenario()) {
        return {Kind::NoScenario, {}};
    }
    const Json* sites = bleeding_sites(session.scenario);
    if (sites == nullptr) {
        return {Kind::NoSites, {}};
    }
    BleedControlOutcome outcome{Kind::Recorded, {}};
    for (std::size_t i = 0; i < sites->size(); ++i) {
        const Json& site = (*sites)[i];
        if (!site.is_object()) {
            report_fault_once(session,
                              "bleeding_sites[" + std::to_string(i) + "] is not an object");
            continue;
        }
        Json id = site_id(site);
        // The mark is looked up first, so a controlled site is not returned twice and its
        // controlled_by is no longer examined. Since a mark set in this loop counts at once, of
        // two sites without an id only the first is returned.
        if (session.bleeding_controlled.count(id) || !accepts(session, site, method, i)) {
            continue;
        }
        session.bleeding_controlled.insert(id);
        ControlledSite controlled{site_name(site, i), id, std::nullopt};
        const std::string* response = text_member(site, keys::ON_CONTROLLED_RESPONSE);
        if (response != nullptr && !response->empty()) {
            controlled.response = *response;
        }
        outcome.controlled.push_back(std::move(controlled));
    }
    return outcome;
}

std::vector<ControlledSite> control_sites_by_id(Session& session, const std::vector<Json>& ids) {
    std::vector<ControlledSite> controlled;
    const Json* sites = session.has_scenario() ? bleeding_sites(session.scenario) : nullptr;
    if (sites == nullptr) {
        return controlled;
    }
    for (std::size_t i = 0; i < sites->size(); ++i) {
        const Json& site = (*sites)[i];
        Json id = site_id(site);
        // A site without an id cannot be named by one, so it is passed over even if the ids
        // contain a null. An entry that is not an object gets a null id from site_id and is
        // skipped without a fault.
        if (!site.is_object() || id.is_null() || session.bleeding_controlled.count(id) ||
            std::find(ids.begin(), ids.end(), id) == ids.end()) {
            continue;
        }
        session.bleeding_controlled.insert(id);
        const std::string* response = text_member(site, keys::ON_CONTROLLED_RESPONSE);
        controlled.push_back({site_name(site, i), id,
                              response != nullptr && !response->empty()
                                  ? std::optional<std::string>(*response)
                                  : std::nullopt});
    }
    return controlled;
}

bool has_uncontrolled_site(Session& session) {
    const Json* sites = bleeding_sites(session.scenario);
    if (sites == nullptr) {
        return false;
    }
    for (const Json& site : *sites) {
        const std::string* severity = text_member(site, keys::SEVERITY);
        // Only this exact severity keeps decompensation going; a site with another severity, or
        // none, does not count even when it carries no mark.
        if (severity != nullptr && *severity == UNCONTROLLED_SEVERITY &&
            !session.bleeding_controlled.count(site_id(site))) {
            return true;
        }
    }
    return false;
}

bool halt_decompensation_if_controlled(Session& session) {
    if (!session.has_scenario() || has_uncontrolled_site(session) ||
        !session.decomp_timer_running) {
        return false;
    }
    // Clearing the flag makes the true result come once: a second call returns false unless
    // decompensation_tick has set the flag again.
    session.decomp_timer_running = false;
    return true;
}

} // namespace tarn
