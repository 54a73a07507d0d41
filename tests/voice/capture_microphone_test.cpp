// The program's own capture code on a real, real-time input: a private PulseAudio daemon
// whose null sink's monitor is the default source, reached by PortAudio through ALSA's
// pulse plugin. Speech synthesised for the test is played into the sink and must come
// out of the audio queue whole and in order.
#include "voice/audio_queue.h"
#include "voice/microphone.h"

#include <gtest/gtest.h>

#ifdef __linux__
#include "common/private_pulse.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <portaudio.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TARN_THREAD_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_THREAD__) || defined(TARN_THREAD_SANITIZER)
// The sound server's client library hands audio between its own threads and PortAudio's
// through lock-free buffers that the race detector cannot see into.
extern "C" const char* __tsan_default_suppressions() {
    return "race:libpulse.so\nrace:libpulsecommon\nrace:libportaudio.so\n"
           "race:libasound_module_pcm_pulse.so\n";
}
#endif

namespace tarn {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr std::size_t BLOCK_BYTES = FRAMES_PER_BLOCK * BYTES_PER_FRAME;

class PulseMicrophoneTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        pulse_ = std::make_unique<test::PrivatePulse>();
        if (!test::find_program("espeak-ng")) {
            skip_reason_ = "needs espeak-ng";
        } else if (auto reason = pulse_->start()) {
            skip_reason_ = *reason;
        }
    }

    static void TearDownTestSuite() { pulse_.reset(); }

    void SetUp() override {
        if (!skip_reason_.empty()) {
            GTEST_SKIP() << skip_reason_;
        }
    }

    static fs::path dir() { return pulse_->dir(); }

    // Speech at 48 kHz, 16-bit mono, as raw samples.
    static std::vector<std::int16_t> make_speech(const std::string& words) {
        const fs::path wav = dir() / "speech.wav";
        const fs::path raw = dir() / "speech.raw";
        if (!pulse_->run({*test::find_program("espeak-ng"), "-w", wav.string(), words}) ||
            !pulse_->to_raw(wav, raw)) {
            ADD_FAILURE() << "cannot synthesise the test speech: "
                          << test::read_text(dir() / "tools.log");
            return {};
        }
        const std::string bytes = test::read_text(raw);
        std::vector<std::int16_t> samples(bytes.size() / 2);
        std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
        return samples;
    }

    static std::unique_ptr<test::Child> play(const fs::path& raw, const std::string& log) {
        return pulse_->play(raw, log);
    }

    static inline std::string skip_reason_;
    static inline std::unique_ptr<test::PrivatePulse> pulse_;
};

struct Arrival {
    Clock::time_point at;
    AudioBlock block;
};

// Takes blocks until `enough` says so; a watchdog closes the queue at the deadline so
// that a silent device fails the test instead of hanging it.
std::vector<Arrival> collect(AudioQueue& queue, milliseconds limit,
                             const std::function<bool(const std::vector<Arrival>&)>& enough) {
    std::vector<Arrival> arrivals;
    std::atomic<bool> done{false};
    std::thread watchdog([&] {
        const auto deadline = Clock::now() + limit;
        while (!done && Clock::now() < deadline) {
            std::this_thread::sleep_for(milliseconds(10));
        }
        queue.close();
    });
    while (auto block = queue.pop()) {
        arrivals.push_back({Clock::now(), std::move(*block)});
        if (enough(arrivals)) {
            break;
        }
    }
    done = true;
    watchdog.join();
    return arrivals;
}

std::vector<std::int16_t> samples_of(const std::vector<Arrival>& arrivals) {
    std::vector<std::int16_t> samples;
    for (const auto& arrival : arrivals) {
        const std::size_t first = samples.size();
        samples.resize(first + arrival.block.size() / 2);
        std::memcpy(samples.data() + first, arrival.block.data(), arrival.block.size() / 2 * 2);
    }
    return samples;
}

// Whether `wanted` lies in `captured` sample for sample.
bool contains(const std::vector<std::int16_t>& captured, const std::vector<std::int16_t>& wanted) {
    return std::search(captured.begin(), captured.end(), wanted.begin(), wanted.end()) !=
           captured.end();
}

TEST_F(PulseMicrophoneTest, PlayedSpeechArrivesInWholeBlocksInOrderAboutSixTimesASecond) {
    const std::vector<std::int16_t> speech = make_speech("check the airway");
    ASSERT_FALSE(speech.empty());

    AudioQueue queue;
    auto microphone = open_microphone(queue);
    ASSERT_TRUE(microphone);
    const std::string microphone_name = microphone->device_name();
    microphone->start();

    // Play once capture is demonstrably running, so that a slow first callback cannot
    // swallow the start of the speech.
    std::unique_ptr<test::Child> player;
    std::optional<std::size_t> blocks_when_played_out;
    const auto arrivals = collect(queue, milliseconds(10000), [&](const auto& got) {
        if (!player) {
            player = play(dir() / "speech.raw", "play.log");
        } else if (!blocks_when_played_out && player->wait_for(milliseconds(0))) {
            blocks_when_played_out = got.size();
        }
        return blocks_when_played_out && got.size() >= *blocks_when_played_out + 3;
    });
    microphone.reset();

    ASSERT_TRUE(blocks_when_played_out)
        << "capture stopped after " << arrivals.size() << " blocks on device " << microphone_name;
    for (const auto& arrival : arrivals) {
        ASSERT_EQ(arrival.block.size(), BLOCK_BYTES);
    }
    const auto captured = samples_of(arrivals);
    EXPECT_TRUE(contains(captured, speech))
        << speech.size() << " samples played, not found among " << captured.size()
        << " captured on device " << microphone_name;

    const double seconds =
        std::chrono::duration<double>(arrivals.back().at - arrivals[1].at).count();
    const double per_second = static_cast<double>(arrivals.size() - 2) / seconds;
    EXPECT_GT(per_second, 4.5);
    EXPECT_LT(per_second, 7.5);
}

// That blocks then flow is shown above; here only the choice of device is in question.
TEST_F(PulseMicrophoneTest, AFirstDeviceThatCannotOpenGivesWayToTheDefaultInput) {
    AudioQueue queue;
    auto microphone = open_microphone(queue, 1000);
    ASSERT_TRUE(microphone);
    EXPECT_NE(Pa_GetDefaultInputDevice(), paNoDevice);
    EXPECT_EQ(microphone->device_index(), Pa_GetDefaultInputDevice());
    EXPECT_NO_THROW(microphone->start());
}

} // namespace
} // namespace tarn
#endif
