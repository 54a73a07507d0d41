#pragma once

#include "scenario/scenario_reader.h"
#include "session/effects.h"
#include "session/session.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace tarn {

struct Understanding;
struct Understood;

// Every operation on the exercise: a plain function over the session and the time,
// called under the session lock, that decides and returns what the shell then carries
// out. Times are seconds on the monotonic clock. The console lines of faulty scenario
// values that an operation meets come first in what it returns.
namespace op {

// What Start is given: the chosen scenario and, when its file exists, what reading it gave.
struct StartRequest {
    std::string name; // empty: none chosen
    std::filesystem::path path;
    bool file_found = false;
    ScenarioReadResult read;
};

// The console lines of the faulty values met since they were last taken, then `effects`.
Effects faults_first(Session& session, Effects effects);

Effects start(Session& session, StartRequest request, double now);
// Pause stops the scenario clock at `now`; without a time it only stops the session.
Effects pause(Session& session, std::optional<double> now = std::nullopt);
// Resume goes on from where Pause stopped the clock; without a paused scenario it only
// says so.
Effects resume(Session& session, double now);
Effects end(Session& session, double now);

// The display's own switches; the state they flip lives in the window.
Effects vitals_display_toggled(bool visible);
Effects mic_toggled(bool muted);

// The instructor's adjustments and announcements of readings. An announced glucose
// reading is also the measurement that the patient monitor shows from then on.
Effects announce_reading(Session& session, const std::string& reading_key);
Effects adjust(Session& session, const std::string& key, std::int64_t step);
// A Vitals Control entry, by its text; any other text does nothing.
Effects apply_control(Session& session, const std::string& entry);

// Progression: the worker's tick finds change sets due, which are applied later on the
// GUI thread; the instructor's forced step applies at once.
Effects progression_tick(Session& session, double now);
Effects apply_due_changes(Session& session, const ApplyDueChanges& due);
Effects force_progression(Session& session, double now);

// Bleeding control, and the decompensation worker's tick.
Effects bleed_control(Session& session, const std::string& method);
Effects decompensation_tick(Session& session, double now);

// Interventions. give: the instructor's button, the rehearsal console or a spoken form;
// refused unless a scenario runs; a second time it writes its line and changes nothing.
// interventions_tick: the delayed effects that fell due, on the progression worker.
Effects give(Session& session, const std::string& id, double now);
Effects interventions_tick(Session& session, double now);

// The instructor panel's examination, quick responses and announcements. A scenario
// member of the wrong kind gives a console line and nothing else.
Effects examine(Session& session, const std::string& region);
Effects quick_response(const std::string& phrase);
Effects announce_dispatch(const Session& session);
Effects announce_bystander(const Session& session);

// The listen worker. recognised_words takes the recogniser's final result (JSON with a
// "text" member) and throws when it is not JSON; heard takes the words lower-cased. An
// error ends the utterance with a console line behind "LISTEN LOOP ERROR: ". Words that
// hold an intervention's spoken form give it (at `now`) and are not taken as a question.
std::string recognised_words(const std::string& result);
Effects heard(Session& session, const std::string& lower_cased_words, bool mic_muted,
              const Understanding* understanding, double now);
// The same with the words already understood (understand(lower_cased_words, understanding)),
// so that the application can understand them before it takes the session's lock. With
// `ask_again`, words that sound misheard get the patient's "Sorry, what?" once; the next
// misheard words in a row get nothing, as without it.
Effects heard(Session& session, const std::string& lower_cased_words, bool mic_muted,
              const Understanding* understanding, const Understood& understood, double now,
              bool ask_again = false);
Effects listen_error(const std::string& what);

} // namespace op
} // namespace tarn
