/*
 * Runs typed lines, instructor questions and misheard speech through the session operations. Each
 * operation changes the session it is given and returns the effects to carry out, so the tests
 * compare both the returned effects and the events left in the session's record. Many steps depend
 * on the calls before them, such as an intervention given or a question already asked back.
 */
#include "session/asking.h"
#include "session/operations.h"
#include "voice/understanding.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tarn {
namespace {

using ::testing::ElementsAre;

const Json SCENARIO = Json::parse(R"({
    "dispatch": "Chest pain",
    "baseline": {"pulse": 50, "systolic": 96},
    "assessment": {"chief_complaint": "My chest hurts.", "onset": "An hour ago."},
    "interventions": [
        {"id": "aspirin", "label": "Aspirin", "spoken_forms": ["chew this aspirin"],
         "answers": {"onset": "Still an hour ago, but better."}}
    ]
})");

Session started() {
    // Events are cleared after the start so that a test can count from zero; the ask test relies
    // on this when it expects exactly one event.
    Session session;
    op::start(session, {"case", "case.json", true, {SCENARIO, ""}}, 0.0);
    session.record_events.clear();
    return session;
}

TEST(TypedWords, AreWhatARecogniserWrites) {
    // Punctuation separates words instead of just vanishing, so "1-10 (pain" becomes "1 10 pain".
    // Runs of spaces and tabs shrink to one space and the ends are trimmed. Apostrophes survive
    // inside a word, with the three-byte typographic one turned into the plain one.
    const std::pair<const char*, const char*> cases[] = {
        {"when did this start?", "when did this start"},
        {"  what's   wrong,\tnow!  ", "what's wrong now"},
        {"what\xE2\x80\x99s wrong", "what's wrong"}, // a typographic apostrophe
        {"rate it 1-10 (pain scale)", "rate it 1 10 pain scale"},
        {"...?", ""},
        {"fi\xC3\xA8vre?", "fi\xC3\xA8vre"}, // other letters stay as typed
    };
    for (const auto& [typed, words] : cases) {
        EXPECT_EQ(typed_words(typed), words) << typed;
    }
}

// The same effects as the words heard, and the same record but for its source.
TEST(Typed, GoesAsRecognisedWordsGoAndIsRecordedAsTyped) {
    for (const char* text : {"when did it start", "check your pulse", "chew this aspirin",
                             "something else entirely"}) {
        // Fresh sessions for each text, since a line such as "chew this aspirin" changes the
        // session and would colour the next comparison.
        Session heard = started();
        Session typed = started();
        const Effects expected = op::heard(heard, text, false, nullptr, 5.0);
        // The added question mark must leave no trace: effects equal to those of the bare text
        // show that the line is cleaned before it is matched and echoed.
        EXPECT_EQ(op::typed(typed, std::string(text) + "?", nullptr, 5.0), expected) << text;
        // The loop below indexes the typed events by the heard count, so unequal sizes must end
        // the test first.
        ASSERT_EQ(typed.record_events.size(), heard.record_events.size()) << text;
        for (std::size_t i = 0; i < heard.record_events.size(); ++i) {
            // A copy is altered, adding the source to heard events only; comparing whole events
            // then covers every other field too.
            Json event = heard.record_events[i];
            if (event["event"] == "heard") {
                EXPECT_EQ(event.count("source"), 0U) << "voice keeps its record unchanged";
                event["source"] = "typed";
            }
            EXPECT_EQ(typed.record_events[i], event) << text;
        }
        EXPECT_EQ(typed.given_interventions.size(), heard.given_interventions.size()) << text;
    }
    // Paused: the line only, as for spoken words; nothing but spaces: nothing at all.
    Session paused = started();
    op::pause(paused, 1.0);
    EXPECT_THAT(op::typed(paused, "when did it start", nullptr, 2.0),
                ElementsAre(Append{"\nHEARD: when did it start\n"}));
    // Cleaning leaves no words here, so even the HEARD line that a pause still allows is dropped.
    EXPECT_TRUE(op::typed(paused, " ?! ", nullptr, 2.0).empty());
}

TEST(Ask, AnswersTheCategoryAndRecordsThatTheInstructorAsked) {
    // Without a started scenario the question is still shown, but nobody answers and nothing is
    // recorded.
    Session none;
    EXPECT_THAT(op::ask(none, "onset", "Onset"),
                ElementsAre(Append{"\nINSTRUCTOR ASKED: Onset\n"}));
    EXPECT_TRUE(none.record_events.empty());

    Session session = started();
    // The category "symptoms" is answered from the assessment's "chief_complaint". The label is
    // what gets shown and recorded as the text, while the category goes under "understood".
    EXPECT_THAT(op::ask(session, "symptoms", "Chief complaint"),
                ElementsAre(Append{"\nINSTRUCTOR ASKED: Chief complaint\n"},
                            Speak{"My chest hurts.", Voice::Patient},
                            Append{"PATIENT: My chest hurts.\n"}));
    ASSERT_EQ(session.record_events.size(), 1U);
    EXPECT_EQ(session.record_events[0], (Json{{"event", "heard"},
                                              {"text", "Chief complaint"},
                                              {"understood", {{"assessment", "symptoms"}}},
                                              {"source", "panel"}}));
    // An intervention's answer replaces the scenario's, as for the trainee's question.
    op::give(session, "aspirin", 3.0);
    EXPECT_THAT(op::ask(session, "onset", "Onset"),
                ElementsAre(Append{"\nINSTRUCTOR ASKED: Onset\n"},
                            Speak{"Still an hour ago, but better.", Voice::Patient},
                            Append{"PATIENT: Still an hour ago, but better.\n"}));
}

// With asking again chosen, misheard words get the patient's "Sorry, what?" once; more of
// them in a row get nothing, as without the option, until words are understood again. A
// statement of care, a patient who cannot speak and a stopped scenario never get it.
TEST(AskingAgain, OnceForMisheardWordsAndNeverForAStatement) {
    // Every call carries the same time, 5.0, so what holds back a second question is the state
    // kept in the session, not the time elapsed.
    auto heard = [](Session& session, const std::string& text, bool ask_again) {
        return op::heard(session, text, false, nullptr, understand(text, nullptr), 5.0, ask_again);
    };
    const Effects only_heard{Append{"\nHEARD: purple monkey\n"}};
    const Effects asked{Append{"\nHEARD: purple monkey\n"}, Speak{"Sorry, what?", Voice::Patient},
                        Append{"PATIENT: Sorry, what?\n"}};

    Session session = started();
    // Misheard words without the option do not use up the question: the next call, with the option
    // on, still gets it.
    EXPECT_EQ(heard(session, "purple monkey", false), only_heard);
    EXPECT_EQ(heard(session, "purple monkey", true), asked);
    EXPECT_EQ(session.record_events.back().value("asked_again", false), true);
    EXPECT_EQ(heard(session, "purple monkey", true), only_heard);
    // When no question is asked back the key is left out of the event, not written as false.
    EXPECT_EQ(session.record_events.back().count("asked_again"), 0U);
    heard(session, "when did it start", true);
    EXPECT_EQ(heard(session, "purple monkey", true), asked);

    // A new session still has its question available, so the silence here comes from the words
    // being a statement.
    Session statement = started();
    EXPECT_EQ(heard(statement, "we are going to take good care of you", true),
              (Effects{Append{"\nHEARD: we are going to take good care of you\n"}}));

    // Built by hand because the shared helper always starts the unaltered scenario; this copy adds
    // a stage, active from the start, in which the patient has no speech.
    Session silent;
    Json unresponsive = SCENARIO;
    unresponsive["stages"] = Json::parse(R"([{"id": "out", "at_start": true, "speech": "none"}])");
    op::start(silent, {"case", "case.json", true, {unresponsive, ""}}, 0.0);
    EXPECT_EQ(heard(silent, "purple monkey", true), only_heard);

    op::pause(session);
    EXPECT_EQ(heard(session, "purple monkey", true), only_heard);
}

} // namespace
} // namespace tarn
