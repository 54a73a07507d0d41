/*
 * Loads a speech model through the Vosk function table and wraps the resulting handles as a
 * Recognizer. init_vosk checks the folder and calls load, which creates the model and then a
 * recogniser on it. A failure in load is thrown, and init_vosk turns it into a console line and a
 * null result. Once built, the wrapper owns both handles; audio goes in block by block, and the
 * final result is fetched after a block that ends an utterance.
 */
#include "voice/recognizer.h"

#include "scenario/catalogue.h"
#include "support/console.h"
#include "voice/audio_queue.h"
#include "voice/model_path.h"

#include <climits>
#include <stdexcept>
#include <system_error>

namespace tarn {
namespace {

class VoskSpeechRecognizer final : public Recognizer {
public:
    VoskSpeechRecognizer(const VoskApi& api, VoskModel* model, VoskRecognizer* recognizer)
        : api_(api), model_(model), recognizer_(recognizer) {}
    ~VoskSpeechRecognizer() override {
        // The recogniser was created on the model, so it is freed before the model.
        api_.recognizer_free(recognizer_);
        api_.model_free(model_);
    }
    // A copy would free the same two handles a second time.
    VoskSpeechRecognizer(const VoskSpeechRecognizer&) = delete;
    VoskSpeechRecognizer& operator=(const VoskSpeechRecognizer&) = delete;

    bool accept_waveform(std::span<const char> block) override {
        // The library takes the length as an int, so a larger size would be changed by the cast
        // below.
        if (block.size() > static_cast<std::size_t>(INT_MAX)) {
            throw std::runtime_error("audio block too large for the recogniser");
        }
        const int status = api_.recognizer_accept_waveform(recognizer_, block.data(),
                                                           static_cast<int>(block.size()));
        if (status < 0) {
            throw std::runtime_error("the recogniser rejected an audio block");
        }
        // A negative status has already thrown; 1 means the utterance ended, and 0 that it goes
        // on.
        return status == 1;
    }

    std::string final_result() override {
        const char* result = api_.recognizer_final_result(recognizer_);
        if (!result) {
            throw std::runtime_error("the recogniser gave no final result");
        }
        return result;
    }

private:
    // Held by value, so the destructor does not depend on how long the loader's table lives.
    const VoskApi api_;
    VoskModel* model_;
    VoskRecognizer* recognizer_;
};

std::unique_ptr<Recognizer> load(const std::filesystem::path& model_path,
                                 const VoskLoader& load_library) {
    const VoskApi& api = load_library();
    VoskModel* model = api.model_new(model_path_argument(model_path).c_str());
    if (!model) {
        throw std::runtime_error("cannot load the model in " + path_to_utf8(model_path));
    }
    VoskRecognizer* recognizer = api.recognizer_new(model, static_cast<float>(SAMPLE_RATE));
    if (!recognizer) {
        // No wrapper owns the model yet, so it must be freed by hand before the throw.
        api.model_free(model);
        throw std::runtime_error("cannot create a recogniser for " + std::to_string(SAMPLE_RATE) +
                                 " Hz audio");
    }
    return std::make_unique<VoskSpeechRecognizer>(api, model, recognizer);
}

} // namespace

std::unique_ptr<Recognizer> init_vosk(const std::filesystem::path& model_path,
                                      const ConsoleSink& console) {
    return init_vosk(model_path, load_vosk_library, console);
}

std::unique_ptr<Recognizer> init_vosk(const std::filesystem::path& model_path,
                                      const VoskLoader& load_library, const ConsoleSink& console) {
    try {
        console_line(console, "Loading model from: " + path_to_utf8(model_path));
        std::error_code error;
        // Only a clear "not there" ends here. If the check itself fails, loading is still tried
        // and reports its own error.
        if (!std::filesystem::exists(model_path, error) && !error) {
            console_line(console, "No Vosk model installed at: " + path_to_utf8(model_path));
            return nullptr;
        }
        auto recognizer = load(model_path, load_library);
        console_line(console, "Vosk model loaded successfully");
        return recognizer;
    } catch (const std::exception& e) {
        console_line(console, std::string("Vosk initialization error: ") + e.what());
        return nullptr;
    }
}

} // namespace tarn
