#include "voice/utterance_joiner.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tarn {
namespace {

constexpr int PIECE_MS = 250;
constexpr int END_MS = 500;

// What the recogniser reports, in order: a piece closed with its words, speech going on,
// or a block of silence.
struct Event {
    enum Kind { Piece, Speech, Silence } kind;
    std::string words;
    int ms = 0;
};

Event piece(std::string words) {
    return {Event::Piece, std::move(words)};
}
Event speech() {
    return {Event::Speech, {}};
}
Event silence(int ms) {
    return {Event::Silence, {}, ms};
}

// Feeds the events and returns, for each utterance that ended, its words and the index of
// the event that ended it.
std::vector<std::pair<std::string, int>> ended(const std::vector<Event>& events) {
    UtteranceJoiner joiner(PIECE_MS, END_MS);
    std::vector<std::pair<std::string, int>> utterances;
    for (int i = 0; i < static_cast<int>(events.size()); ++i) {
        const Event& e = events[static_cast<std::size_t>(i)];
        bool done = false;
        switch (e.kind) {
        case Event::Piece:
            joiner.piece(e.words);
            done = joiner.silence(0);
            break;
        case Event::Speech:
            joiner.speech();
            break;
        case Event::Silence:
            done = joiner.silence(e.ms);
            break;
        }
        if (done) {
            utterances.emplace_back(joiner.take(), i);
        }
    }
    return utterances;
}

using Ended = std::vector<std::pair<std::string, int>>;

TEST(UtteranceJoinerTest, AnUtteranceEndsOnlyWhenTheWholeEndSilenceHasPassed) {
    // 250 ms were silent when the piece closed: 240 more are not enough, 250 are.
    EXPECT_EQ(ended({piece("what is your name"), silence(240)}), Ended{});
    EXPECT_EQ(ended({piece("what is your name"), silence(240), silence(10)}),
              (Ended{{"what is your name", 2}}));
    // Silence before anything was said ends nothing.
    EXPECT_EQ(ended({silence(5000)}), Ended{});
}

TEST(UtteranceJoinerTest, PiecesSeparatedByShortPausesAreOneUtterance) {
    EXPECT_EQ(ended({piece("what medications"), silence(200), speech(), piece("do you take"),
                     silence(200), silence(50), silence(1000)}),
              (Ended{{"what medications do you take", 5}}));
    // A piece without words adds no blank.
    EXPECT_EQ(ended({piece(""), speech(), piece("any allergies"), silence(250)}),
              (Ended{{"any allergies", 3}}));
    EXPECT_EQ(ended({piece(""), silence(250)}), (Ended{{"", 1}}));
}

TEST(UtteranceJoinerTest, AfterAnUtteranceEndsTheNextStartsAfresh) {
    EXPECT_EQ(ended({piece("how old are you"), silence(300), silence(300), speech(),
                     piece("where are you"), silence(250)}),
              (Ended{{"how old are you", 1}, {"where are you", 5}}));
}

} // namespace
} // namespace tarn
