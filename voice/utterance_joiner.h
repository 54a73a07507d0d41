#pragma once

#include <string>

namespace tarn {

// Joins the pieces of one utterance that a recogniser decodes separately. The recogniser
// closes a piece at a short pause and works out its words at once, while the listener is
// still waiting to be sure that the trainee has finished: the utterance ends only when the
// silence after its last piece reaches the full end-of-speech silence. The work of
// decoding is done during that wait instead of after it.
class UtteranceJoiner {
public:
    // piece_silence_ms: the silence that has passed when a piece is closed;
    // end_silence_ms: the silence that ends the utterance.
    UtteranceJoiner(int piece_silence_ms, int end_silence_ms);

    // A piece closed with these words (possibly none).
    void piece(const std::string& words);
    // Speech goes on after a piece: the silence so far does not count.
    void speech();
    // This much more silence passed; true when the utterance has ended, its words ready
    // for take().
    bool silence(int ms);
    // The words of the utterance that has ended, pieces in order joined by one blank;
    // then starts afresh.
    std::string take();

private:
    int piece_silence_ms_;
    int end_silence_ms_;
    bool open_ = false; // a piece has closed and the utterance has not ended
    int silent_ms_ = 0;
    std::string words_;
};

} // namespace tarn
