#include "voice/pocketsphinx_recognizer.h"

#include "support/console.h"
#include "voice/audio_queue.h"
#include "voice/downsampler.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <optional>
#include <pocketsphinx.h>
#include <sphinxbase/err.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace tarn {
namespace {

constexpr int MODEL_RATE = 16000;

class PocketSphinxRecognizer final : public Recognizer {
public:
    PocketSphinxRecognizer(cmd_ln_t* config, ps_decoder_t* decoder)
        : config_(config), decoder_(decoder), downsampler_(SAMPLE_RATE / MODEL_RATE) {}
    ~PocketSphinxRecognizer() override {
        ps_free(decoder_);
        cmd_ln_free_r(config_);
    }
    PocketSphinxRecognizer(const PocketSphinxRecognizer&) = delete;
    PocketSphinxRecognizer& operator=(const PocketSphinxRecognizer&) = delete;

    bool accept_waveform(std::span<const char> block) override {
        std::vector<std::int16_t> samples(block.size() / sizeof(std::int16_t));
        std::memcpy(samples.data(), block.data(), samples.size() * sizeof(std::int16_t));
        lowered_.clear();
        downsampler_.process(samples, lowered_);
        if (ps_process_raw(decoder_, lowered_.data(), lowered_.size(), 0, 0) < 0) {
            throw std::runtime_error("the recogniser rejected an audio block");
        }
        const bool speech = ps_get_in_speech(decoder_) != 0;
        if (speech) {
            in_utterance_ = true;
            return false;
        }
        if (!in_utterance_) {
            return false;
        }
        in_utterance_ = false;
        end_utterance();
        return true;
    }

    std::string final_result() override {
        if (!result_) {
            throw std::runtime_error("the recogniser gave no final result");
        }
        nlohmann::json result = {{"text", *result_}};
        result_.reset();
        return result.dump();
    }

    void start() {
        if (ps_start_utt(decoder_) < 0) {
            throw std::runtime_error("cannot start an utterance");
        }
    }

private:
    void end_utterance() {
        ps_end_utt(decoder_);
        const char* hypothesis = ps_get_hyp(decoder_, nullptr);
        result_ = hypothesis != nullptr ? hypothesis : "";
        start();
    }

    cmd_ln_t* config_;
    ps_decoder_t* decoder_;
    Downsampler downsampler_;
    std::vector<std::int16_t> lowered_;
    bool in_utterance_ = false;
    std::optional<std::string> result_;
};

void require(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        throw std::runtime_error("missing " + path.string());
    }
}

std::unique_ptr<Recognizer> load(const PocketSphinxModel& model) {
    require(model.acoustic_model);
    require(model.language_model);
    require(model.dictionary);
    // The library's own log would fill the console with its settings.
    err_set_logfp(nullptr);
    cmd_ln_t* config =
        cmd_ln_init(nullptr, ps_args(), 1, "-hmm", model.acoustic_model.c_str(), "-lm",
                    model.language_model.c_str(), "-dict", model.dictionary.c_str(), "-samprate",
                    std::to_string(MODEL_RATE).c_str(), "-logfn", "/dev/null", nullptr);
    if (config == nullptr) {
        throw std::runtime_error("the library refused its settings");
    }
    ps_decoder_t* decoder = ps_init(config);
    if (decoder == nullptr) {
        cmd_ln_free_r(config);
        throw std::runtime_error("cannot load the model in " + model.acoustic_model.string());
    }
    auto recognizer = std::make_unique<PocketSphinxRecognizer>(config, decoder);
    recognizer->start();
    return recognizer;
}

} // namespace

PocketSphinxModel system_pocketsphinx_model() {
    const std::filesystem::path folder = TARNSIM_POCKETSPHINX_MODEL_DIR;
    return {folder / "en-us", folder / "en-us.lm.bin", folder / "cmudict-en-us.dict"};
}

std::unique_ptr<Recognizer> init_pocketsphinx(const PocketSphinxModel& model,
                                              const ConsoleSink& console) {
    try {
        console_line(console, "Loading the built-in PocketSphinx recogniser from: " +
                                  model.acoustic_model.string());
        auto recognizer = load(model);
        console_line(console, "PocketSphinx recogniser loaded");
        return recognizer;
    } catch (const std::exception& e) {
        console_line(console, std::string("PocketSphinx initialization error: ") + e.what());
        return nullptr;
    }
}

RecognizerLoader fallback_recognizer_loader() {
    return [](const ConsoleSink& console) {
        return init_pocketsphinx(system_pocketsphinx_model(), console);
    };
}

} // namespace tarn
