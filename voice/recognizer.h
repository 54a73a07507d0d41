#pragma once

#include "support/console.h"
#include "voice/audio_queue.h"
#include "voice/vosk_library.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>

namespace tarn {

// Turns captured audio into utterances. The listen worker is its only user.
class Recognizer {
public:
    virtual ~Recognizer() = default;

    // Feeds one block of raw 16-bit mono samples at SAMPLE_RATE. True when an utterance
    // ended with this block. Throws std::runtime_error when the block is rejected.
    virtual bool accept_waveform(std::span<const char> block) = 0;

    // The final result of the utterance that has just ended: the recogniser's JSON text,
    // whose member "text" holds the words. Throws std::runtime_error when there is none.
    virtual std::string final_result() = 0;

    // The capture block it wants, in frames at SAMPLE_RATE.
    virtual int frames_per_block() const { return FRAMES_PER_BLOCK; }
};

// Loads a recogniser, writing what it does to the console sink it is given; null when
// recognition cannot be had.
using RecognizerLoader = std::function<std::unique_ptr<Recognizer>(const ConsoleSink& console)>;

// Loads the model from the folder `model_path` and builds an open-dictation recogniser
// for SAMPLE_RATE audio on it, writing these lines to `console`:
//   "Loading model from: <path>"
//   then "No Vosk model installed at: <path>" when nothing is there (a state, not an
//      error: the fallback recogniser may listen),
//   or "Vosk initialization error: <description>" when the library cannot be loaded or
//      refuses the model or the recogniser,
//   or "Vosk model loaded successfully".
// Returns null on failure; never throws. Slow with a real model: call it off the GUI
// thread.
std::unique_ptr<Recognizer> init_vosk(const std::filesystem::path& model_path,
                                      const ConsoleSink& console);

// The same with the library's loader given; tests pass stand-in functions.
using VoskLoader = std::function<const VoskApi&()>;
std::unique_ptr<Recognizer> init_vosk(const std::filesystem::path& model_path,
                                      const VoskLoader& load_library, const ConsoleSink& console);

} // namespace tarn
