#pragma once

#include "voice/audio_queue.h"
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
    // Returns null when recognition cannot be had (it has written its own console lines).
    std::function<std::unique_ptr<Recognizer>()> load_recognizer;
    // Opens (without starting) an input stream that feeds `queue`; throws
    // std::runtime_error with the last attempt's description when none opens.
    std::function<std::unique_ptr<Microphone>(AudioQueue& queue)> open_microphone;
    // Receives the two warnings, each ending in a line break. Called on the listen worker:
    // the application posts it to the GUI thread.
    std::function<void(const std::string& text)> append_transcript;
    // The handling of one utterance, given the recogniser's final result as raw text; on
    // the listen worker. An exception it lets out costs that utterance only.
    std::function<void(const std::string& final_result)> handle_final_result;
};

// The real recogniser on the model folder `model_path`, and the microphone on device
// MIC_DEVICE_INDEX or else the default input device. The two callbacks are left empty.
ListenSeams vosk_listen_seams(AudioQueue& queue, std::filesystem::path model_path);

// The listen worker's body: loads the recogniser, opens and starts the microphone, then
// hands the final result of every utterance to handle_final_result, in order. Console
// lines:
//   "Failed to initialize Vosk. Speech recognition disabled." when loading fails
//     (transcript: "WARNING: Voice recognition failed to load\n"; the microphone is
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
