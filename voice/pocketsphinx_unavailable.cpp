#include "voice/pocketsphinx_recognizer.h"

namespace tarn {

PocketSphinxModel system_pocketsphinx_model() {
    return {};
}

std::unique_ptr<Recognizer> init_pocketsphinx(const PocketSphinxModel&) {
    return nullptr;
}

std::function<std::unique_ptr<Recognizer>()> fallback_recognizer_loader() {
    return {};
}

} // namespace tarn
