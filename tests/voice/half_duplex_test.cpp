// While the program speaks, and for a short tail after, the capture queue drops what the
// microphone hears instead of queueing it.
#include "support/clock.h"
#include "voice/audio_queue.h"
#include "voice/speaking_gate.h"
#include "voice/talk_key.h"

#include <gtest/gtest.h>
#include <string>

namespace tarn {
namespace {

AudioBlock block(const std::string& words) {
    return {words.begin(), words.end()};
}

std::string next(AudioQueue& queue) {
    const auto taken = queue.try_pop();
    return taken ? std::string(taken->begin(), taken->end()) : "(nothing)";
}

TEST(HalfDuplexTest, CaptureIsDroppedWhileAnyTextIsSpokenAndForTheTail) {
    ManualClock clock;
    SpeakingGate gate(clock);
    AudioQueue queue;
    queue.drop_while([&gate] { return gate.holds_capture(); });

    queue.push(block("before"));
    gate.speech_started(); // the patient
    gate.speech_started(); // the monitor, at the same time
    queue.push(block("while both speak"));
    gate.speech_ended();
    clock.advance(5.0);
    queue.push(block("while the monitor still speaks"));
    gate.speech_ended();
    clock.advance(SPEAKING_TAIL_S - 0.01);
    queue.push(block("in the tail"));
    clock.advance(0.02);
    queue.push(block("after the tail"));

    EXPECT_EQ(next(queue), "before");
    EXPECT_EQ(next(queue), "after the tail");
    EXPECT_EQ(next(queue), "(nothing)");
}

TEST(HalfDuplexTest, FullDuplexAndAClosedQueueLetGoOfTheHold) {
    ManualClock clock;
    SpeakingGate gate(clock);
    AudioQueue queue;
    queue.drop_while([&gate] { return gate.holds_capture(); });
    gate.speech_started();
    gate.set_full_duplex(true);
    queue.push(block("headset"));
    EXPECT_EQ(next(queue), "headset");

    gate.set_full_duplex(false);
    queue.close();
    queue.push(block("after close"));
    EXPECT_EQ(next(queue), "(nothing)");
}

TEST(HalfDuplexTest, AnEndWithoutAStartNeverHoldsCaptureForever) {
    ManualClock clock;
    SpeakingGate gate(clock);
    gate.speech_ended();
    gate.speech_started();
    gate.speech_ended();
    clock.advance(1.0);
    EXPECT_FALSE(gate.holds_capture());
}

TEST(SpokenSecondsEstimate, FollowsTheCharactersOfTheText) {
    EXPECT_EQ(spoken_seconds_estimate(""), 0.0);
    EXPECT_EQ(spoken_seconds_estimate(" ... "), 0.0);
    EXPECT_NEAR(spoken_seconds_estimate("Just my blood pressure pill."), 2.0, 0.01);
    // One character each, however many bytes it takes.
    EXPECT_EQ(spoken_seconds_estimate("caf\xc3\xa9"), spoken_seconds_estimate("cafe"));
}

// Push to talk: with the key up the capture reaches the recogniser as silence of the same
// length, so that it hears the pause and ends the utterance; with the key down, and for a
// short tail after it comes up, the words pass. Without the mode nothing is silenced.
TEST(PushToTalkTest, CaptureIsSilencedUnlessTheKeyIsHeldOrJustLetGo) {
    ManualClock clock;
    TalkKey key(clock);
    AudioQueue queue;
    queue.silence_while([&key] { return key.silences_capture(); });
    const std::string quiet(5, '\0');

    queue.push(block("mode off"));
    key.set_push_to_talk(true);
    queue.push(block("key up"));
    key.press();
    key.press(); // the keyboard's repeat
    queue.push(block("key down"));
    clock.advance(3.0);
    key.release();
    clock.advance(TALK_KEY_TAIL_S - 0.01);
    queue.push(block("tail.."));
    clock.advance(0.02);
    queue.push(block("after"));
    key.release(); // a second release changes nothing
    queue.push(block("still"));
    key.press();
    key.set_push_to_talk(false);
    key.release();
    queue.push(block("mode off again"));

    EXPECT_EQ(next(queue), "mode off");
    EXPECT_EQ(next(queue), std::string(6, '\0'));
    EXPECT_EQ(next(queue), "key down");
    EXPECT_EQ(next(queue), "tail..");
    EXPECT_EQ(next(queue), quiet);
    EXPECT_EQ(next(queue), quiet);
    EXPECT_EQ(next(queue), "mode off again");
    EXPECT_EQ(next(queue), "(nothing)");
}

} // namespace
} // namespace tarn
