// For builds without PortAudio (the Windows cross build of the core): no audio input.
#include "voice/microphone.h"

#include <stdexcept>

namespace tarn {

std::unique_ptr<PortAudioMicrophone> open_microphone(AudioQueue&, int, int) {
    throw std::runtime_error("this build has no audio input");
}

} // namespace tarn
