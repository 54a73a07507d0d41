#pragma once

#include "voice/recognizer.h"

#include <filesystem>
#include <functional>
#include <memory>

namespace tarn {

// The recogniser that listens when the Vosk model is missing: PocketSphinx with the
// system's US English model (on Windows the copy shipped beside the program), on 16 kHz
// audio lowered from the capture rate. Its final results have the same JSON form as Vosk's.
// Not built where the library is missing.

// The silence after speech that ends an utterance.
inline constexpr int POCKETSPHINX_END_SILENCE_MS = 500;

// The pause after which the decoder closes a piece of an utterance and works out its
// words, so that they are ready when the utterance ends (UtteranceJoiner).
inline constexpr int POCKETSPHINX_PIECE_SILENCE_MS = 350;

// Its capture block, 10 ms: the end of an utterance can only be noticed at the end of a
// block, and the capture's own block of 1/6 s would add up to that much to every answer.
// A multiple of the 3:1 step down to the model's rate.
inline constexpr int POCKETSPHINX_FRAMES_PER_BLOCK = 480;

struct PocketSphinxModel {
    std::filesystem::path acoustic_model; // folder
    std::filesystem::path language_model; // .lm or .lm.bin
    std::filesystem::path dictionary;
};

// Where the Windows bundle keeps the model, from the program's folder (its resource root);
// cmake/windows-bundle.cmake installs it there.
inline constexpr const char* POCKETSPHINX_BUNDLE_MODEL_DIR = "models/pocketsphinx/en-us";

// The system's US English model; on Windows the one in POCKETSPHINX_BUNDLE_MODEL_DIR when
// the program's folder holds it.
PocketSphinxModel system_pocketsphinx_model();

// Loads it, writing these lines to `console`:
//   "Loading the built-in PocketSphinx recogniser from: <acoustic model folder>"
//   then "PocketSphinx initialization error: <description>"
//   or "PocketSphinx recogniser loaded".
// Returns null on failure; never throws. Call it off the GUI thread.
std::unique_ptr<Recognizer> init_pocketsphinx(const PocketSphinxModel& model,
                                              const ConsoleSink& console);

// init_pocketsphinx on the system's model; empty when this build has no fallback.
RecognizerLoader fallback_recognizer_loader();

} // namespace tarn
