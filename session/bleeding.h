#pragma once

#include "session/session.h"

#include <optional>
#include <string>
#include <vector>

namespace tarn {

struct ControlledSite {
    std::string location;                // how the transcript names the site
    Json id;                             // null for a site without one
    std::optional<std::string> response; // what the patient says, when set
};

struct BleedControlOutcome {
    enum class Kind { NoScenario, NoSites, Recorded } kind = Kind::NoScenario;
    std::vector<ControlledSite> controlled; // in list order; empty: no site matched
};

// Records a control method (under the session lock): marks every site not yet
// controlled whose controlled_by accepts the method, by the site's id.
BleedControlOutcome record_bleed_control(Session& session, const std::string& method);

// Marks the sites with these ids that carry no mark yet, as a control method does.
// Nothing without a scenario or sites.
std::vector<ControlledSite> control_sites_by_id(Session& session, const std::vector<Json>& ids);

// At least one site of severity "uncontrolled" whose id carries no mark.
bool has_uncontrolled_site(Session& session);

// The status check after a control: true when decompensation had begun and no
// uncontrolled site remains, which halts it (clears decomp_timer_running).
bool halt_decompensation_if_controlled(Session& session);

} // namespace tarn
