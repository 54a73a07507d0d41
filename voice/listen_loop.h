#pragma once

#include "voice/audio_queue.h"
#include "voice/listen_state.h"
#include "voice/microphone.h"
#include "voice/recognizer.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace tarn {

// What the listen worker is given. vosk_listen_seams() fills in the real recogniser and
// microphone; tests swap in a scripted recogniser and a fake microphone.
struct ListenSeams {
    AudioQueue* queue = nullptr; // required; must outlive the loop and the microphone
    // Returns null when recognition cannot be had (it has written its own lines to the
    // console it is given: `console`).
    RecognizerLoader load_recognizer;
    // Tried only when load_recognizer gives nothing; empty when there is no fallback.
    RecognizerLoader load_fallback_recognizer;
    // Opens (without starting) an input stream that feeds `queue` in blocks of
    // `frames_per_block` frames (the recogniser's choice); throws std::runtime_error with
    // the last attempt's description when none opens.
    std::function<std::unique_ptr<Microphone>(AudioQueue& queue, int frames_per_block)>
        open_microphone;
    // Receives the two warnings, each ending in a line break. Called on the listen worker:
    // the application posts it to the GUI thread.
    std::function<void(const std::string& text)> append_transcript;
    // The handling of one utterance, given the recogniser's final result as raw text; on
    // the listen worker. An exception it lets out costs that utterance only.
    std::function<void(const std::string& final_result)> handle_final_result;
    // Receives the worker's console lines and the recognisers'; empty: standard output.
    ConsoleSink console;
    // Told the state once the recogniser is loaded (or none is), and again once capture has
    // started or failed; on the listen worker: the application posts it. May be empty.
    std::function<void(const ListenState& state)> report_state;
};

// The real recogniser on the model folder `model_path`, with the built-in fallback
// recogniser when this build has one, and the microphone on device MIC_DEVICE_INDEX or
// else the default input device. The two callbacks and the console are left empty.
ListenSeams vosk_listen_seams(AudioQueue& queue, std::filesystem::path model_path);

// The transcript line written when the fallback recogniser listens.
inline constexpr const char* FALLBACK_LISTENING_LINE =
    "[VOICE: listening with the built-in PocketSphinx recogniser - install the Vosk model for "
    "better recognition]\n";

// The worker's first step: the recogniser, else the fallback (whose transcript line says
// so), else nothing, with the failure lines below; reports the state unless the queue is
// closed. The rehearsal console loads through it too.
std::unique_ptr<Recognizer> load_listen_recognizer(ListenSeams& seams);
// The same, and the state reported is also left in `loaded` when given.
std::unique_ptr<Recognizer> load_listen_recognizer(ListenSeams& seams, ListenState* loaded);

// The worker's handling of one block: an utterance that ends with it goes to
// handle_final_result; an error is reported and costs this block only.
void hear_block(ListenSeams& seams, Recognizer& recognizer, const AudioBlock& block);

// The listen worker's body: loads the recogniser, opens and starts the microphone, then
// hands the final result of every utterance to handle_final_result, in order. Console
// lines:
//   the fallback's own lines, and the transcript line FALLBACK_LISTENING_LINE, when
//     the first recogniser does not load and the fallback does;
//   "Failed to initialize Vosk. Speech recognition disabled." when neither recogniser
//     loads (transcript: "WARNING: Voice recognition failed to load\n"; the microphone is
//     never opened);
//   "Audio stream error: <description>" when no stream opens (transcript:
//     "WARNING: Could not open microphone\n") or the stream does not start (no
//     transcript line);
//   "LISTEN LOOP ERROR: <description>" when one block cannot be handled; the loop goes
//     on with the next block.
// Returns on those failures, or once the queue is closed: closing it is how the program
// ends the worker at once (when the model is still loading, right after loading). The
// microphone's stream is closed before the function returns.
void run_listen_loop(ListenSeams& seams);

} // namespace tarn
