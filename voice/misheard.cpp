/*
 * Judges from the words alone whether an utterance that led to nothing was probably heard wrongly.
 * sounds_misheard() first drops what was understood, then splits the text and takes one of two
 * tests by length. One or two words are held against the small talk list alone. Longer texts go
 * word by word through known(), which looks in the everyday words, then in the words of the
 * trigger table, then in the caller's Understanding if there is one. The trigger words are
 * gathered once and shared by later calls; nothing else is kept between calls.
 */
#include "voice/misheard.h"

#include "voice/triggers.h"
#include "voice/word_normaliser.h"

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tarn {
namespace {

// A fragment made only of these is the trainee's "okay" or "thank you", not a lost question.
const std::set<std::string, std::less<>> SMALL_TALK = {
    "ok",    "okay",   "alright", "all",    "right", "yes", "yeah",  "yep",   "no",   "nope",
    "thank", "thanks", "you",     "hi",     "hello", "hey", "good",  "great", "sir",  "ma'am",
    "maam",  "mam",    "um",      "uh",     "hmm",   "mm",  "oh",    "so",    "well", "sure",
    "fine",  "cool",   "perfect", "gotcha", "got",   "it",  "there", "now",   "then", "and"};

// Everyday words that any sentence is built of; with the understanding's and the table's own
// words they make up the conversation's vocabulary.
const std::set<std::string, std::less<>> COMMON_WORDS = {
    "a",         "about",       "after",    "again",      "all",     "also",      "am",
    "an",        "and",         "another",  "any",        "anybody", "anyone",    "anything",
    "are",       "aren't",      "around",   "as",         "ask",     "asked",     "asks",
    "at",        "away",        "back",     "be",         "because", "been",      "before",
    "being",     "big",         "bit",      "both",       "breathe", "breathing", "but",
    "by",        "call",        "called",   "came",       "can",     "can't",     "care",
    "clear",     "close",       "come",     "comes",      "coming",  "could",     "couldn't",
    "day",       "days",        "did",      "didn't",     "do",      "does",      "doesn't",
    "doing",     "don't",       "done",     "down",       "each",    "even",      "every",
    "everybody", "everybody's", "everyone", "everything", "feel",    "feels",     "felt",
    "few",       "fine",        "first",    "five",       "for",     "four",      "from",
    "gave",      "get",         "gets",     "give",       "gives",   "go",        "goes",
    "going",     "gonna",       "good",     "got",        "gotta",   "had",       "happen",
    "happened",  "happening",   "has",      "have",       "having",  "he",        "he'd",
    "he's",      "help",        "helping",  "helps",      "her",     "here",      "here's",
    "him",       "his",         "hold",     "holding",    "hour",    "hours",     "how",
    "how's",     "i",           "i'd",      "i'll",       "i'm",     "i've",      "if",
    "in",        "into",        "is",       "isn't",      "it",      "it's",      "its",
    "just",      "keep",        "keeps",    "kept",       "knew",    "know",      "knows",
    "last",      "let",         "let's",    "lie",        "listen",  "listening", "little",
    "long",      "look",        "looking",  "looks",      "lot",     "lots",      "lying",
    "ma'am",     "made",        "make",     "makes",      "many",    "may",       "me",
    "might",     "mine",        "minute",   "minutes",    "more",    "most",      "move",
    "moving",    "much",        "must",     "my",         "myself",  "need",      "needs",
    "new",       "next",        "no",       "nobody",     "not",     "nothing",   "now",
    "of",        "off",         "ok",       "okay",       "on",      "one",       "only",
    "onto",      "open",        "or",       "other",      "our",     "out",       "over",
    "please",    "put",         "quite",    "ready",      "really",  "right",     "said",
    "same",      "saw",         "say",      "says",       "see",     "seeing",    "sees",
    "shall",     "she",         "she'd",    "she's",      "short",   "should",    "sir",
    "sit",       "sitting",     "small",    "so",         "some",    "somebody",  "someone",
    "something", "stand",       "standing", "start",      "stay",    "stays",     "still",
    "stop",      "take",        "takes",    "talk",       "talking", "tell",      "tells",
    "than",      "thank",       "thanks",   "that",       "that's",  "the",       "their",
    "them",      "then",        "there",    "there's",    "these",   "they",      "they'd",
    "they're",   "thing",       "things",   "think",      "thinks",  "this",      "those",
    "thought",   "three",       "through",  "time",       "times",   "to",        "today",
    "told",      "too",         "took",     "try",        "trying",  "turn",      "turning",
    "two",       "under",       "until",    "up",         "us",      "very",      "wait",
    "waiting",   "wanna",       "want",     "wants",      "was",     "wasn't",    "way",
    "we",        "we'd",        "we'll",    "we're",      "we've",   "well",      "went",
    "were",      "what",        "what's",   "when",       "where",   "where's",   "which",
    "while",     "who",         "who's",    "whom",       "whose",   "why",       "will",
    "with",      "won't",       "would",    "wouldn't",   "yeah",    "yes",       "you",
    "you'd",     "you'll",      "you're",   "you've",     "your",    "yours",     "yourself",
};

// Gathers the single words of the phrases in TRIGGERS on the first call and hands out the same set
// afterwards. The initialisation of a function's static runs once even when threads arrive
// together, and the set is not changed after that, so the reference stays good for the rest of the
// program.
const std::set<std::string, std::less<>>& table_words() {
    static const std::set<std::string, std::less<>> words = [] {
        std::set<std::string, std::less<>> out;
        for (const TriggerCategory& category : TRIGGERS) {
            for (std::string_view phrase : category.phrases) {
                // Phrases are cut by the same split_words() as the trainee's text, so both sides
                // agree on what one word is. The loop keeps the returned list alive until it ends,
                // which lets each word be moved out of it.
                for (std::string& word : split_words(phrase)) {
                    out.insert(std::move(word));
                }
            }
        }
        return out;
    }();
    return words;
}

// The two fixed lists are asked first with the word exactly as it came; the plural handling is
// needed only for a word they lack. Lookups are by exact spelling, so the word must already be in
// lower case.
bool known(const std::string& word, const Understanding* understanding) {
    if (COMMON_WORDS.contains(word) || table_words().contains(word)) {
        return true;
    }
    // Without an Understanding the vocabulary is just the two lists. More words then count as
    // unknown, and a long text is sooner taken as misheard.
    if (understanding == nullptr) {
        return false;
    }
    // Here the form from plural_to_known_form() is looked up, not the raw word. A word that is
    // only the source of a rewrite counts as known too, since the conversation has a use for it.
    const std::string form = plural_to_known_form(*understanding, word);
    return understanding->known_words.contains(form) || understanding->rewrites.contains(form);
}

} // namespace

// The text must be lower-cased by the caller, because nothing here changes case and the word lists
// hold lower-case spellings. `understanding` may be null.
bool sounds_misheard(std::string_view lower_cased_text, const Understood& understood,
                     const Understanding* understanding) {
    // Either sign is enough to stop: a layer that understood the words, or a reaction other than
    // Nothing even when no layer did. The words themselves are not looked at in that case.
    if (understood.layer != Understood::Layer::None ||
        understood.reaction.kind != ReactionKind::Nothing) {
        return false;
    }
    const std::vector<std::string> words = split_words(lower_cased_text);
    // Silence is no lost question. The fragment test below would come to the same answer, as
    // all_of holds for an empty list.
    if (words.empty()) {
        return false;
    }
    // One word outside the small talk is enough here: "okay sir" gives false, "okay stop" gives
    // true. The everyday words are left out of this test on purpose of length: "stop" is among
    // them, yet alone it still counts as a fragment.
    if (words.size() <= 2) {
        return !std::ranges::all_of(words,
                                    [](const std::string& w) { return SMALL_TALK.contains(w); });
    }
    // Repeated words are counted each time they occur, just as words.size() counts them, so the
    // share below is of spoken words and not of different ones.
    const auto unknown = std::ranges::count_if(
        words, [&](const std::string& w) { return !known(w, understanding); });
    // More than half must be unknown, and an even split is not enough: 2 of 4 gives 4 > 4, false,
    // while 3 of 5 gives 6 > 5, true. Doubling the count avoids a division that would round down.
    // The cast keeps both sides signed, as count_if returns a signed number.
    return unknown * 2 > static_cast<std::ptrdiff_t>(words.size());
}

} // namespace tarn
