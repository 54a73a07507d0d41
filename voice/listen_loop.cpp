/*
 * Turns microphone audio into utterance texts on the listen worker. run_listen_loop() loads a
 * recogniser, or the fallback, then opens a microphone that fills the queue, and feeds each popped
 * block to hear_block() until the queue closes. The outcome of the steps is gathered in one
 * ListenState, reported after loading and again once the microphone has been tried. A failure to
 * load or open ends the run, while a failing block is only logged.
 */
#include "voice/listen_loop.h"

#include "support/console.h"
#include "voice/pocketsphinx_recognizer.h"

#include <exception>
#include <memory>
#include <stdexcept>
#include <utility>

namespace tarn {
namespace {

void warn(ListenSeams& seams, const std::string& text) {
    if (seams.append_transcript) {
        seams.append_transcript(text);
    }
}

void report(ListenSeams& seams, const ListenState& state) {
    if (seams.report_state) {
        seams.report_state(state);
    }
}

// The loader's console lines pass on, and the last of them is kept as the reason for the
// instructor; the loader may hold on to the sink, so the line lives as long as it does.
std::unique_ptr<Recognizer> try_load(const ListenSeams& seams, const RecognizerLoader& load,
                                     const char* error_prefix, std::string& last_line) {
    auto last = std::make_shared<std::string>();
    ConsoleSink keeping = [last, console = seams.console](const std::string& line) {
        *last = line;
        console_line(console, line);
    };
    std::unique_ptr<Recognizer> recognizer;
    // A loader may fail by returning null or by throwing a standard exception; both leave
    // recognizer null, so the caller's fallback step works the same for either.
    try {
        recognizer = load(keeping);
    } catch (const std::exception& e) {
        *last = error_prefix + std::string(e.what());
        console_line(seams.console, *last);
    }
    // A failure that wrote nothing leaves last_line alone, so a silent fallback does not erase the
    // first loader's reason.
    if (!recognizer && !last->empty()) {
        last_line = *last;
    }
    return recognizer;
}

std::unique_ptr<Microphone> open_and_start(ListenSeams& seams, int frames_per_block,
                                           ListenState& state) {
    auto failed = [&](const std::string& description) {
        console_line(seams.console, "Audio stream error: " + description);
        state.capture = ListenCapture::Failed;
        state.problem = "The microphone could not be opened: " + description;
    };
    std::unique_ptr<Microphone> microphone;
    try {
        microphone = seams.open_microphone(*seams.queue, frames_per_block);
        // A null stream is turned into an exception so that it takes the same failure path as an
        // opener that throws.
        if (!microphone) {
            throw std::runtime_error("no input stream");
        }
    } catch (const std::exception& e) {
        failed(e.what());
        warn(seams, "WARNING: Could not open microphone\n");
        return nullptr;
    }
    try {
        microphone->start();
    } catch (const std::exception& e) {
        failed(e.what());
        return nullptr;
    }
    state.capture = ListenCapture::Started;
    return microphone;
}

} // namespace

std::unique_ptr<Recognizer> load_listen_recognizer(ListenSeams& seams) {
    return load_listen_recognizer(seams, nullptr);
}

std::unique_ptr<Recognizer> load_listen_recognizer(ListenSeams& seams, ListenState* loaded) {
    ListenState state{ListenRecognizer::Primary, ListenCapture::Pending, {}};
    std::string last_line;
    std::unique_ptr<Recognizer> recognizer =
        try_load(seams, seams.load_recognizer, "Vosk initialization error: ", last_line);
    // A program that is closing does not start a second load.
    if (!recognizer && seams.load_fallback_recognizer && !seams.queue->closed()) {
        state.recognizer = ListenRecognizer::Fallback;
        recognizer = try_load(seams, seams.load_fallback_recognizer,
                              "PocketSphinx initialization error: ", last_line);
        if (recognizer) {
            warn(seams, FALLBACK_LISTENING_LINE);
        }
    }
    if (!recognizer) {
        console_line(seams.console, "Failed to initialize Vosk. Speech recognition disabled.");
        warn(seams, "WARNING: Voice recognition failed to load\n");
        // Capture is marked failed too, since no microphone will be tried: run_listen_loop()
        // returns before its second report, which makes this the final state.
        state = {ListenRecognizer::None, ListenCapture::Failed,
                 "No speech recogniser could be loaded" +
                     (last_line.empty() ? std::string(".") : ": " + last_line)};
    }
    if (!seams.queue->closed()) {
        report(seams, state);
    }
    // Filled even when the report was skipped. run_listen_loop() goes on to set the capture result
    // in this copy, so its second report still names the recogniser in use.
    if (loaded != nullptr) {
        *loaded = state;
    }
    return recognizer;
}

void hear_block(ListenSeams& seams, Recognizer& recognizer, const AudioBlock& block) {
    // The try also covers handle_final_result, so an exception from the handler cannot end the
    // loop in run_listen_loop().
    try {
        if (recognizer.accept_waveform(block)) {
            seams.handle_final_result(recognizer.final_result());
        }
    } catch (const std::exception& e) {
        console_line(seams.console, std::string("LISTEN LOOP ERROR: ") + e.what());
    } catch (...) {
        console_line(seams.console, "LISTEN LOOP ERROR: unknown error");
    }
}

ListenSeams vosk_listen_seams(AudioQueue& queue, std::filesystem::path model_path) {
    ListenSeams seams;
    seams.queue = &queue;
    // The loader owns the path, because it runs after this function has returned.
    seams.load_recognizer = [path = std::move(model_path)](const ConsoleSink& console) {
        return init_vosk(path, console);
    };
    seams.load_fallback_recognizer = fallback_recognizer_loader();
    seams.open_microphone = [](AudioQueue& target,
                               int frames_per_block) -> std::unique_ptr<Microphone> {
        return open_microphone(target, MIC_DEVICE_INDEX, frames_per_block);
    };
    return seams;
}

void run_listen_loop(ListenSeams& seams) {
    ListenState state;
    const std::unique_ptr<Recognizer> recognizer = load_listen_recognizer(seams, &state);
    // The queue may have been closed during loading; checking here avoids opening a microphone for
    // nothing.
    if (!recognizer || seams.queue->closed()) {
        return;
    }
    // Opened after loading because the recogniser sets the block size, and declared after it so
    // that the microphone is destroyed first.
    const std::unique_ptr<Microphone> microphone =
        open_and_start(seams, recognizer->frames_per_block(), state);
    report(seams, state);
    if (!microphone) {
        return;
    }
    while (std::optional<AudioBlock> block = seams.queue->pop()) {
        hear_block(seams, *recognizer, *block);
    }
}

} // namespace tarn
