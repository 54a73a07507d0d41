/*
 * Satisfies the PocketSphinx interface without the library: model paths, recogniser and loader all
 * come back empty.
 */
#include "voice/pocketsphinx_recognizer.h"

namespace tarn {

PocketSphinxModel system_pocketsphinx_model() {
    return {};
}

std::unique_ptr<Recognizer> init_pocketsphinx(const PocketSphinxModel&, const ConsoleSink&) {
    return nullptr;
}

RecognizerLoader fallback_recognizer_loader() {
    return {};
}

} // namespace tarn
