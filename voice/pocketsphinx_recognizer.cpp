/*
 * Wraps a PocketSphinx decoder as a Recognizer. Captured blocks are lowered to the model's rate
 * and fed to the decoder, whose speech detector cuts them into pieces; a joiner gathers the pieces
 * until the silence is long enough to end the utterance. Then accept_waveform() returns true and
 * final_result() hands the text over once. Loading checks the model files, builds the decoder, may
 * mix in a language model of the conversation, and only then opens the first utterance. Failures
 * in loading are thrown inside and become a console line and a null pointer at
 * init_pocketsphinx().
 */
#include "voice/pocketsphinx_recognizer.h"

#include "scenario/catalogue.h"
#include "support/console.h"
#include "voice/audio_queue.h"
#include "voice/conversation_model.h"
#include "voice/downsampler.h"
#include "voice/model_path.h"
#include "voice/unlinked_temp_file.h"
#include "voice/utterance_joiner.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <pocketsphinx.h>
#include <sphinxbase/err.h>
#include <sphinxbase/ngram_model.h>
#include <stdexcept>
#include <string>
#include <vector>

#ifdef _WIN32
#include "support/windows_api.h"
#endif

namespace tarn {
namespace {

// Used both for the downsampling factor and for the decoder's -samprate, which must agree.
constexpr int MODEL_RATE = 16000;

#ifdef _WIN32
constexpr const char* NULL_DEVICE = "NUL";
#else
constexpr const char* NULL_DEVICE = "/dev/null";
#endif

class PocketSphinxRecognizer final : public Recognizer {
public:
    // Takes over both pointers. The factor is an integer division, so SAMPLE_RATE has to be a
    // whole multiple of MODEL_RATE: 48000 would give 3, but 44100 would give 2 and drop the rest.
    PocketSphinxRecognizer(cmd_ln_t* config, ps_decoder_t* decoder)
        : config_(config), decoder_(decoder), downsampler_(SAMPLE_RATE / MODEL_RATE) {}
    ~PocketSphinxRecognizer() override {
        ps_free(decoder_);
        cmd_ln_free_r(config_);
    }
    PocketSphinxRecognizer(const PocketSphinxRecognizer&) = delete;
    PocketSphinxRecognizer& operator=(const PocketSphinxRecognizer&) = delete;

    // While speech goes on the answer is false. The first block without speech closes the piece,
    // and later silent blocks only add to the silence.
    bool accept_waveform(std::span<const char> block) override {
        // The bytes are copied because a char span need not be aligned for 16-bit samples. An odd
        // last byte is left out by the division.
        std::vector<std::int16_t> samples(block.size() / sizeof(std::int16_t));
        std::memcpy(samples.data(), block.data(), samples.size() * sizeof(std::int16_t));
        lowered_.clear();
        downsampler_.process(samples, lowered_);
        // The two zeros ask the decoder to search at once and tell it that this block is not the
        // whole utterance.
        if (ps_process_raw(decoder_, lowered_.data(), lowered_.size(), 0, 0) < 0) {
            throw std::runtime_error("the recogniser rejected an audio block");
        }
        const bool speech = ps_get_in_speech(decoder_) != 0;
        if (speech) {
            in_piece_ = true;
            joiner_.speech();
            return false;
        }
        // The piece is handed over before the joiner is asked whether the utterance has ended.
        // Zero is passed because this block still belongs to the piece, so its length is not added
        // as silence.
        if (in_piece_) {
            in_piece_ = false;
            joiner_.piece(end_piece());
            return ended(0);
        }
        // Length of the block in milliseconds, counted after downsampling: 1600 samples give 1600
        // * 1000 / 16000 = 100.
        return ended(static_cast<int>(lowered_.size() * 1000 / MODEL_RATE));
    }

    // Call it once after accept_waveform() returned true; a second call throws, as the result is
    // cleared here. A result not fetched is replaced when the next utterance ends.
    std::string final_result() override {
        if (!result_) {
            throw std::runtime_error("the recogniser gave no final result");
        }
        nlohmann::json result = {{"text", *result_}};
        result_.reset();
        return result.dump();
    }

    int frames_per_block() const override { return POCKETSPHINX_FRAMES_PER_BLOCK; }

    // The decoder takes audio only inside an open utterance, so this runs once after loading and
    // again after each piece.
    void start() {
        if (ps_start_utt(decoder_) < 0) {
            throw std::runtime_error("cannot start an utterance");
        }
    }

private:
    // The utterance must be ended before its final words can be read. They are copied before
    // start(), since the string belongs to the decoder and a new utterance discards it. No
    // hypothesis becomes an empty string.
    std::string end_piece() {
        ps_end_utt(decoder_);
        const char* hypothesis = ps_get_hyp(decoder_, nullptr);
        std::string words = hypothesis != nullptr ? hypothesis : "";
        start();
        return words;
    }

    bool ended(int silence_ms) {
        if (!joiner_.silence(silence_ms)) {
            return false;
        }
        result_ = joiner_.take();
        return true;
    }

    cmd_ln_t* config_;
    ps_decoder_t* decoder_;
    Downsampler downsampler_;
    std::vector<std::int16_t> lowered_;
    bool in_piece_ = false;
    UtteranceJoiner joiner_{POCKETSPHINX_PIECE_SILENCE_MS, POCKETSPHINX_END_SILENCE_MS};
    std::optional<std::string> result_;
};

// Checking first lets the error name the exact path. A path that cannot be examined counts as
// missing.
void require(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        throw std::runtime_error("missing " + path_to_utf8(path));
    }
}

#ifdef TARNSIM_CONVERSATION_MODEL
// The conversation's share of the interpolated language model, chosen by measurement
// (README): 0.3, 0.5 and 0.8 heard the held-out questions about equally well, 0.5 best.
constexpr float CONVERSATION_WEIGHT = 0.5F;

// Every temporary file of the recogniser's starts so; none keeps its name past its making.
constexpr std::string_view TEMP_PREFIX = "tarnsim-sphinx-";

// A file of our own for the library, which reads its models from files only.
class TempFile : public UnlinkedTempFile {
public:
    explicit TempFile(std::string_view contents)
        : UnlinkedTempFile(std::filesystem::temp_directory_path(), TEMP_PREFIX, contents) {}
};

// The system's dictionary with the conversation's spoken abbreviations added. Words are
// added before the decoder is built, never to a loaded model: the library's binary
// general model cannot score a word added to it later.
std::string conversation_dictionary(const std::filesystem::path& system_dictionary) {
    std::ifstream in(system_dictionary, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that did not open has its fail bit set without end-of-file, and is caught here.
    if (!in && !in.eof()) {
        throw std::runtime_error("cannot read " + path_to_utf8(system_dictionary));
    }
    // Without this newline the first added word would run on from the last entry.
    if (!text.empty() && text.back() != '\n') {
        text += '\n';
    }
    for (const ExtraWord& word : conversation_words()) {
        // The newline and the space make this match a whole entry name, not a part of a longer
        // word. The text grows during the loop, so a word listed twice is added once.
        if (text.find("\n" + std::string(word.word) + " ") == std::string::npos) {
            text += std::string(word.word) + " " + word.phones + "\n";
        }
    }
    return text;
}

// The conversation's model, interpolated with the general one, so that words outside the
// conversation are still heard.
void bias_toward_conversation(cmd_ln_t* config, ps_decoder_t* decoder) {
    // "_default" is the name the library gives the model loaded through -lm. The pointer is
    // borrowed from the decoder, so it is retained below and both models can then be released
    // alike.
    ngram_model_t* general = ps_get_lm(decoder, "_default");
    if (general == nullptr) {
        throw std::runtime_error("the general language model is missing");
    }
    ngram_model_t* models[] = {ngram_model_retain(general), nullptr};
    {
        // The file is needed only while the model is read into memory, hence the inner block. The
        // decoder's own log table is passed so that both models score on the same scale.
        const TempFile arpa(conversation_arpa());
        models[1] = ngram_model_read(config, arpa.path(), NGRAM_ARPA, ps_get_logmath(decoder));
    }
    if (models[1] == nullptr) {
        ngram_model_free(models[0]);
        throw std::runtime_error("cannot read the conversation's language model");
    }
    char general_name[] = "general";
    char conversation_name[] = "conversation";
    char* names[] = {general_name, conversation_name};
    // The shares add up to 1 and stand in the same order as `models` and `names`.
    const float32 weights[] = {1.0F - CONVERSATION_WEIGHT, CONVERSATION_WEIGHT};
    ngram_model_t* set = ngram_model_set_init(config, models, names, weights, 2);
    if (set == nullptr) {
        ngram_model_free(models[0]);
        ngram_model_free(models[1]);
        throw std::runtime_error("cannot combine the language models");
    }
    // The set holds its own reference to each model.
    ngram_model_free(models[0]);
    ngram_model_free(models[1]);
    const int added = ps_set_lm(decoder, "conversation", set);
    // The decoder keeps its own reference, so ours is dropped before the check and no path leaks
    // it.
    ngram_model_free(set);
    if (added < 0 || ps_set_search(decoder, "conversation") < 0) {
        throw std::runtime_error("cannot search with the conversation's language model");
    }
}
#endif

std::unique_ptr<Recognizer> load(const PocketSphinxModel& model) {
    require(model.acoustic_model);
    require(model.language_model);
    require(model.dictionary);
    // The library's own log would fill the console with its settings.
    err_set_logfp(nullptr);
#ifdef TARNSIM_CONVERSATION_MODEL
    // Earlier versions kept the name while the library loaded: a kill then left the file.
    remove_stale_temp_files(std::filesystem::temp_directory_path(), TEMP_PREFIX,
                            std::chrono::minutes(10));
    // Must live until ps_init() has read the dictionary by its path, so it stays in the function's
    // scope.
    const TempFile dictionary(conversation_dictionary(model.dictionary));
    const std::string dictionary_path = dictionary.path();
#else
    const std::string dictionary_path = model_path_argument(model.dictionary);
#endif
    // The library opens its files through the C runtime's narrow names.
    const std::string acoustic_model = model_path_argument(model.acoustic_model);
    const std::string language_model = model_path_argument(model.language_model);
    // The library counts this silence in frames of 10 ms: 300 ms would be 30.
    const std::string piece_silence_frames = std::to_string(POCKETSPHINX_PIECE_SILENCE_MS / 10);
    // The list of settings has no count; the closing nullptr ends it.
    cmd_ln_t* config = cmd_ln_init(
        nullptr, ps_args(), 1, "-hmm", acoustic_model.c_str(), "-lm", language_model.c_str(),
        "-dict", dictionary_path.c_str(), "-samprate", std::to_string(MODEL_RATE).c_str(),
        "-vad_postspeech", piece_silence_frames.c_str(), "-logfn", NULL_DEVICE, nullptr);
    if (config == nullptr) {
        throw std::runtime_error("the library refused its settings");
    }
    ps_decoder_t* decoder = ps_init(config);
    if (decoder == nullptr) {
        cmd_ln_free_r(config);
        throw std::runtime_error("cannot load the model in " + path_to_utf8(model.acoustic_model));
    }
    // From here the recogniser owns both, so a throw from the steps below frees them.
    auto recognizer = std::make_unique<PocketSphinxRecognizer>(config, decoder);
#ifdef TARNSIM_CONVERSATION_MODEL
    // Comes before start(), because the library does not change its search during an utterance.
    bias_toward_conversation(config, decoder);
#endif
    recognizer->start();
    return recognizer;
}

} // namespace

// Only puts the paths together; whether the files exist is checked when they are loaded.
PocketSphinxModel system_pocketsphinx_model() {
    std::filesystem::path folder = TARNSIM_POCKETSPHINX_MODEL_DIR;
#ifdef _WIN32
    // The bundle's own copy beside the program; the build machine's for the test programs.
    std::filesystem::path shipped = executable_dir() / POCKETSPHINX_BUNDLE_MODEL_DIR;
    std::error_code error;
    if (!shipped.empty() && std::filesystem::is_directory(shipped / "en-us", error)) {
        folder = shipped.make_preferred();
    }
#endif
    return {folder / "en-us", folder / "en-us.lm.bin", folder / "cmudict-en-us.dict"};
}

std::unique_ptr<Recognizer> init_pocketsphinx(const PocketSphinxModel& model,
                                              const ConsoleSink& console) {
    try {
        console_line(console, "Loading the built-in PocketSphinx recogniser from: " +
                                  path_to_utf8(model.acoustic_model));
        auto recognizer = load(model);
        console_line(console, "PocketSphinx recogniser loaded");
        return recognizer;
    } catch (const std::exception& e) {
        console_line(console, std::string("PocketSphinx initialization error: ") + e.what());
        return nullptr;
    }
}

// Nothing is loaded until the returned function is called, and each call loads a new recogniser.
RecognizerLoader fallback_recognizer_loader() {
    return [](const ConsoleSink& console) {
        return init_pocketsphinx(system_pocketsphinx_model(), console);
    };
}

} // namespace tarn
