/*
 * Loads and saves the voice options through QSettings. Reading and writing share the same key
 * constants, so a renamed key changes for both at once. Without a settings object, reading gives
 * the defaults and writing does nothing.
 */
#include "app/voice_options.h"

namespace tarn {
namespace {

constexpr const char* PUSH_TO_TALK_KEY = "voice/push_to_talk";
constexpr const char* FULL_DUPLEX_KEY = "voice/full_duplex";
constexpr const char* ASK_AGAIN_KEY = "voice/ask_again";

} // namespace

VoiceOptions read_voice_options(const std::shared_ptr<QSettings>& settings) {
    VoiceOptions options;
    if (settings) {
        // A key that was never written reads as false, the same as the struct's own default.
        options.push_to_talk = settings->value(PUSH_TO_TALK_KEY, false).toBool();
        options.full_duplex = settings->value(FULL_DUPLEX_KEY, false).toBool();
        options.ask_again = settings->value(ASK_AGAIN_KEY, false).toBool();
    }
    return options;
}

void write_voice_options(const std::shared_ptr<QSettings>& settings, const VoiceOptions& options) {
    if (!settings) {
        return;
    }
    settings->setValue(PUSH_TO_TALK_KEY, options.push_to_talk);
    settings->setValue(FULL_DUPLEX_KEY, options.full_duplex);
    settings->setValue(ASK_AGAIN_KEY, options.ask_again);
    // Writes the values out now instead of leaving it to a later event loop pass.
    settings->sync();
}

} // namespace tarn
