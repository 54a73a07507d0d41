#pragma once

#include "voice/audio_queue.h"

#include <memory>
#include <string>

namespace tarn {

// The index, in the audio library's device list, of the input device tried first.
inline constexpr int MIC_DEVICE_INDEX = 1;

// An opened input stream whose capture callback pushes a copy of each block onto an
// AudioQueue. Destroying it stops and closes the stream at once.
class Microphone {
public:
    virtual ~Microphone() = default;
    // Starts capture. Throws std::runtime_error with a description when it cannot.
    virtual void start() = 0;
};

// The microphone on PortAudio: SAMPLE_RATE, one channel, 16-bit signed samples,
// FRAMES_PER_BLOCK frames per callback unless the recogniser asks for another block.
class PortAudioMicrophone final : public Microphone {
public:
    // Takes over an opened PortAudio stream.
    PortAudioMicrophone(void* stream, int device);
    ~PortAudioMicrophone() override;
    PortAudioMicrophone(const PortAudioMicrophone&) = delete;
    PortAudioMicrophone& operator=(const PortAudioMicrophone&) = delete;

    void start() override;
    int device_index() const { return device_; }
    std::string device_name() const;

private:
    void* stream_;
    int device_;
    bool started_ = false;
};

// Opens an input stream on device `first_device`, and when that fails, on the default
// input device; the first failure alone is never reported. Throws std::runtime_error with
// the last attempt's description when neither opens. The stream is not started yet.
// `queue` must outlive the microphone. The audio library is initialised on the first
// call, with its device list, and stays so; its own diagnostics (ALSA, JACK) are kept
// off the console.
std::unique_ptr<PortAudioMicrophone> open_microphone(AudioQueue& queue,
                                                     int first_device = MIC_DEVICE_INDEX,
                                                     int frames_per_block = FRAMES_PER_BLOCK);

} // namespace tarn
