#pragma once

// The speech-recognition library is loaded when the program first needs it, not linked:
// the program starts and runs without it, and only recognition is then off.

struct VoskModel;
struct VoskRecognizer;

namespace tarn {

// The few C functions of the library that the program calls.
struct VoskApi {
    VoskModel* (*model_new)(const char* path) = nullptr; // null on failure
    void (*model_free)(VoskModel* model) = nullptr;
    // Must never be given a null model: the library does not check.
    VoskRecognizer* (*recognizer_new)(VoskModel* model, float sample_rate) = nullptr;
    void (*recognizer_free)(VoskRecognizer* recognizer) = nullptr;
    // 1 when an utterance ended with this data, 0 when not, -1 on an error inside.
    int (*recognizer_accept_waveform)(VoskRecognizer* recognizer, const char* data,
                                      int length_in_bytes) = nullptr;
    // Owned by the recogniser, valid until its next call.
    const char* (*recognizer_final_result)(VoskRecognizer* recognizer) = nullptr;
};

// Loads the library on the first successful call and keeps it loaded for the rest of the
// run; later calls return the same functions. Looks beside the executable first, then in
// the build tree's copy, then on the system's search path. Throws std::runtime_error with
// a description when the library cannot be loaded or lacks one of the functions. On
// loading, the library's own log is limited to its error lines (on standard error).
// Thread-safe.
const VoskApi& load_vosk_library();

} // namespace tarn
