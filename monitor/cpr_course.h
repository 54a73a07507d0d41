#pragma once

#include "monitor/monitor_inputs.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace tarn {

// An intervention is chest compressions when a word of its id is "cpr", "compression" or
// "compressions" ("cpr", "cpr_with_pulse", "chest_compressions"), or its label has the word
// "CPR". A label that only mentions compressions ("compressions resumed at once" after a
// shock) does not make one.
bool is_cpr_intervention(std::string_view id, std::string_view label);

// Whether crew compressions are running, followed from one monitor refresh to the next.
// Each giving of a CPR intervention starts them, whatever the rhythm (a child is given
// compressions for a slow pulse). They stop when the rhythm text then changes to one with a
// circulation (return of spontaneous circulation); a change from one arrest rhythm to
// another (VF to asystole) keeps them going, and with no change they run to the end of the
// session.
class CprCourse {
public:
    // `givings`: how many times a CPR intervention has been given since Start. Fewer than
    // before means a new Start.
    bool update(std::size_t givings, const MonitorInputs& inputs);
    bool running() const { return running_; }

private:
    std::size_t givings_ = 0;
    bool running_ = false;
    std::string rhythm_text_; // the last one seen while running
};

} // namespace tarn
