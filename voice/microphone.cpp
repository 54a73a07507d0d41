#include "voice/microphone.h"

#include <mutex>
#include <portaudio.h>
#include <stdexcept>

#ifdef __linux__
#include <dlfcn.h>
#endif

namespace tarn {

namespace {

#ifdef __linux__
void ignore_alsa_message(const char*, int, const char*, int, const char*, ...) {}
void ignore_jack_message(const char*) {}

// Probing the devices makes ALSA and JACK print dozens of lines about cards and servers
// that are not there. Both libraries come in with PortAudio, so their handlers are found
// among the loaded symbols; when one is absent there is nothing to quiet.
void quiet_audio_backends() {
    using AlsaHandler = void (*)(const char*, int, const char*, int, const char*, ...);
    if (auto set_alsa = reinterpret_cast<int (*)(AlsaHandler)>(
            dlsym(RTLD_DEFAULT, "snd_lib_error_set_handler"))) {
        set_alsa(ignore_alsa_message);
    }
    using JackHandler = void (*)(const char*);
    for (const char* name : {"jack_set_error_function", "jack_set_info_function"}) {
        if (auto set_jack = reinterpret_cast<void (*)(JackHandler)>(dlsym(RTLD_DEFAULT, name))) {
            set_jack(ignore_jack_message);
        }
    }
}
#else
void quiet_audio_backends() {}
#endif

std::string error_text(PaError error) {
    std::string text = Pa_GetErrorText(error);
    if (error == paUnanticipatedHostError) {
        if (const PaHostErrorInfo* host = Pa_GetLastHostErrorInfo();
            host && host->errorText && *host->errorText) {
            text += ": ";
            text += host->errorText;
        }
    }
    return text;
}

// Runs on the audio library's thread: copy and push, nothing that could wait on the
// listen worker. An exception must not cross into the C library; a block that cannot
// even be copied is lost.
int audio_callback(const void* indata, void*, unsigned long frames, const PaStreamCallbackTimeInfo*,
                   PaStreamCallbackFlags, void* queue) {
    if (indata) {
        try {
            const char* bytes = static_cast<const char*>(indata);
            static_cast<AudioQueue*>(queue)->push(
                AudioBlock(bytes, bytes + frames * BYTES_PER_FRAME));
        } catch (...) {
        }
    }
    return paContinue;
}

PaStream* open_stream(int device, AudioQueue& queue, int frames_per_block) {
    const PaDeviceInfo* info = Pa_GetDeviceInfo(device);
    if (!info) {
        throw std::runtime_error(error_text(paInvalidDevice));
    }
    PaStreamParameters input{};
    input.device = device;
    input.channelCount = 1;
    input.sampleFormat = paInt16;
    input.suggestedLatency = info->defaultHighInputLatency;
    PaStream* stream = nullptr;
    const PaError error = Pa_OpenStream(&stream, &input, nullptr, SAMPLE_RATE,
                                        static_cast<unsigned long>(frames_per_block), paNoFlag,
                                        audio_callback, &queue);
    if (error != paNoError) {
        throw std::runtime_error(error_text(error));
    }
    return stream;
}

// Initialised on first use and never terminated: the program opens its microphone once,
// and each termination leaves memory behind in ALSA's plugins.
void initialise_portaudio() {
    static std::mutex mutex;
    static bool initialised = false;
    std::lock_guard lock(mutex);
    if (initialised) {
        return;
    }
    quiet_audio_backends();
    if (const PaError error = Pa_Initialize(); error != paNoError) {
        throw std::runtime_error(error_text(error));
    }
    initialised = true;
}

} // namespace

PortAudioMicrophone::PortAudioMicrophone(void* stream, int device)
    : stream_(stream), device_(device) {}

// Abort rather than stop: nothing captured after the end is wanted, so there is no
// reason to wait for the pending buffers.
PortAudioMicrophone::~PortAudioMicrophone() {
    if (started_) {
        Pa_AbortStream(stream_);
    }
    Pa_CloseStream(stream_);
}

void PortAudioMicrophone::start() {
    if (const PaError error = Pa_StartStream(stream_); error != paNoError) {
        throw std::runtime_error(error_text(error));
    }
    started_ = true;
}

std::string PortAudioMicrophone::device_name() const {
    const PaDeviceInfo* info = Pa_GetDeviceInfo(device_);
    return info && info->name ? info->name : "";
}

std::unique_ptr<PortAudioMicrophone> open_microphone(AudioQueue& queue, int first_device,
                                                     int frames_per_block) {
    initialise_portaudio();
    try {
        PaStream* stream = open_stream(first_device, queue, frames_per_block);
        return std::make_unique<PortAudioMicrophone>(stream, first_device);
    } catch (const std::runtime_error&) {
    }
    const PaDeviceIndex fallback = Pa_GetDefaultInputDevice();
    if (fallback == paNoDevice) {
        throw std::runtime_error("no default input device");
    }
    PaStream* stream = open_stream(fallback, queue, frames_per_block);
    return std::make_unique<PortAudioMicrophone>(stream, fallback);
}

} // namespace tarn
