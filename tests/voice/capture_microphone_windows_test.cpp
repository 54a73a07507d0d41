// The program's own capture code on Windows' audio: PortAudio built with the MME and
// WASAPI host APIs, its device list, and the fall-back from a first device that cannot
// open to the default input device.
#include "voice/audio_queue.h"
#include "voice/microphone.h"

#include <gtest/gtest.h>

#if defined(_WIN32) && __has_include(<portaudio.h>)
#include <portaudio.h>
#include <set>
#include <stdexcept>
#include <string>

namespace tarn {
namespace {

class WindowsMicrophoneTest : public ::testing::Test {
protected:
    // open_microphone initialises the library once, for the whole run, as the program does.
    static void SetUpTestSuite() {
        AudioQueue queue;
        try {
            open_microphone(queue, 1000);
        } catch (const std::runtime_error&) {
        }
    }
};

TEST_F(WindowsMicrophoneTest, BothWindowsHostApisAreBuiltIn) {
    std::set<PaHostApiTypeId> types;
    for (PaHostApiIndex i = 0; i < Pa_GetHostApiCount(); ++i) {
        const PaHostApiInfo* info = Pa_GetHostApiInfo(i);
        ASSERT_NE(info, nullptr);
        types.insert(info->type);
    }
    EXPECT_EQ(types, (std::set<PaHostApiTypeId>{paMME, paWASAPI}));
}

TEST_F(WindowsMicrophoneTest, EveryListedDeviceHasANameAndAKnownHostApi) {
    const PaDeviceIndex count = Pa_GetDeviceCount();
    ASSERT_GE(count, 0);
    for (PaDeviceIndex i = 0; i < count; ++i) {
        const PaDeviceInfo* info = Pa_GetDeviceInfo(i);
        ASSERT_NE(info, nullptr) << i;
        EXPECT_NE(info->name, nullptr) << i;
        EXPECT_NE(Pa_GetHostApiInfo(info->hostApi), nullptr) << i;
    }
    const PaDeviceIndex fallback = Pa_GetDefaultInputDevice();
    if (fallback != paNoDevice) {
        ASSERT_LT(fallback, count);
        EXPECT_GT(Pa_GetDeviceInfo(fallback)->maxInputChannels, 0);
    }
    EXPECT_EQ(Pa_GetDeviceInfo(count), nullptr);
}

// With a default input the microphone opens there; without one, the error names the
// missing default, not the failure of the first device.
TEST_F(WindowsMicrophoneTest, AFirstDeviceThatCannotOpenGivesWayToTheDefaultInput) {
    AudioQueue queue;
    const PaDeviceIndex fallback = Pa_GetDefaultInputDevice();
    if (fallback == paNoDevice) {
        try {
            open_microphone(queue, 1000);
            FAIL() << "a microphone opened with no input device";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "no default input device");
        }
        return;
    }
    auto microphone = open_microphone(queue, 1000);
    ASSERT_TRUE(microphone);
    EXPECT_EQ(microphone->device_index(), fallback);
    EXPECT_FALSE(microphone->device_name().empty());
    EXPECT_NO_THROW(microphone->start());
}

} // namespace
} // namespace tarn
#endif
