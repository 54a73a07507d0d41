#include "voice/listen_loop.h"

#include "support/console.h"

#include <exception>
#include <stdexcept>
#include <utility>

namespace tarn {
namespace {

void warn(ListenSeams& seams, const std::string& text) {
    if (seams.append_transcript) {
        seams.append_transcript(text);
    }
}

std::unique_ptr<Recognizer> load(ListenSeams& seams) {
    std::unique_ptr<Recognizer> recognizer;
    try {
        recognizer = seams.load_recognizer();
    } catch (const std::exception& e) {
        console_line(std::string("Vosk initialization error: ") + e.what());
    }
    if (!recognizer) {
        console_line("Failed to initialize Vosk. Speech recognition disabled.");
        warn(seams, "WARNING: Voice recognition failed to load\n");
    }
    return recognizer;
}

std::unique_ptr<Microphone> open_and_start(ListenSeams& seams) {
    std::unique_ptr<Microphone> microphone;
    try {
        microphone = seams.open_microphone(*seams.queue);
        if (!microphone) {
            throw std::runtime_error("no input stream");
        }
    } catch (const std::exception& e) {
        console_line(std::string("Audio stream error: ") + e.what());
        warn(seams, "WARNING: Could not open microphone\n");
        return nullptr;
    }
    try {
        microphone->start();
    } catch (const std::exception& e) {
        console_line(std::string("Audio stream error: ") + e.what());
        return nullptr;
    }
    return microphone;
}

void handle_block(ListenSeams& seams, Recognizer& recognizer, const AudioBlock& block) {
    try {
        if (recognizer.accept_waveform(block)) {
            seams.handle_final_result(recognizer.final_result());
        }
    } catch (const std::exception& e) {
        console_line(std::string("LISTEN LOOP ERROR: ") + e.what());
    } catch (...) {
        console_line("LISTEN LOOP ERROR: unknown error");
    }
}

} // namespace

ListenSeams vosk_listen_seams(AudioQueue& queue, std::filesystem::path model_path) {
    ListenSeams seams;
    seams.queue = &queue;
    seams.load_recognizer = [path = std::move(model_path)] { return init_vosk(path); };
    seams.open_microphone = [](AudioQueue& target) -> std::unique_ptr<Microphone> {
        return open_microphone(target);
    };
    return seams;
}

void run_listen_loop(ListenSeams& seams) {
    const std::unique_ptr<Recognizer> recognizer = load(seams);
    if (!recognizer || seams.queue->closed()) {
        return;
    }
    const std::unique_ptr<Microphone> microphone = open_and_start(seams);
    if (!microphone) {
        return;
    }
    while (std::optional<AudioBlock> block = seams.queue->pop()) {
        handle_block(seams, *recognizer, *block);
    }
}

} // namespace tarn
