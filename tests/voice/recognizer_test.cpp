/*
 * Runs init_vosk against a table of fake C functions that log each call, then gives the real
 * library inputs that are not models. The fixture points the global `fake` at its own FakeVosk for
 * the length of a test, because functions without captures can reach a test's state only through a
 * global. The tests hand in a folder, a function that returns the table and a sink that collects
 * console lines. They compare those lines and the call log exactly, so the order of steps and the
 * clean-up after a failure are checked along with the outcome.
 */
#include "common/temp_folder.h"
#include "support/console.h"
#include "voice/recognizer.h"
#include "voice/vosk_library.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang tells of the sanitizer through __has_feature and GCC through __SANITIZE_ADDRESS__. The two
// #if lines stay nested because a preprocessor without __has_feature could not parse a call to it,
// even behind an && in the same condition.
#define TARN_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(TARN_ADDRESS_SANITIZER)
// The library leaves a little of a model behind when it refuses one.
extern "C" const char* __lsan_default_suppressions() {
    // LeakSanitizer asks this hook for its suppressions, one pattern per line. Only leaks whose
    // allocation passed through libvosk.so are ignored, so a leak made purely by the tests' own
    // code still fails the run.
    return "leak:libvosk.so\n";
}
#endif

namespace tarn {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Stand-ins for the library's C functions; they report to the current FakeVosk.
struct FakeVosk {
    bool model_fails = false;
    bool recognizer_fails = false;
    // Each accept call takes one status from the front. A test must queue at least as many as the
    // calls it makes, since front() on an empty vector is undefined.
    std::vector<int> accept_statuses;
    std::string result = "{\n  \"text\" : \"Check The Airway\"\n}";
    Lines calls;
};
// Set in SetUp and null again after TearDown, so the table below may be called only while a
// RecognizerTest is running.
FakeVosk* fake = nullptr;
// Only the addresses of the two tags matter: they give distinct handles that are not null and are
// never read through. A callback that gets some other handle adds a "?" to its log entry, which
// breaks the comparison of the calls.
int model_tag;
int recognizer_tag;
VoskModel* const fake_model = reinterpret_cast<VoskModel*>(&model_tag);
VoskRecognizer* const fake_recognizer = reinterpret_cast<VoskRecognizer*>(&recognizer_tag);

const VoskApi& fake_api() {
    // Built once and shared by the tests. This works because the table holds no state of its own
    // and looks up `fake` again on each call.
    static const VoskApi api = [] {
        VoskApi a;
        a.model_new = [](const char* path) {
            fake->calls.push_back(std::string("model_new ") + path);
            return fake->model_fails ? nullptr : fake_model;
        };
        a.model_free = [](VoskModel* model) {
            fake->calls.push_back(model == fake_model ? "model_free" : "model_free ?");
        };
        a.recognizer_new = [](VoskModel* model, float rate) {
            // The cast gives "recognizer_new 48000" in the log; std::to_string of the float itself
            // would give "48000.000000".
            fake->calls.push_back((model == fake_model ? "recognizer_new " : "recognizer_new ? ") +
                                  std::to_string(static_cast<int>(rate)));
            return fake->recognizer_fails ? nullptr : fake_recognizer;
        };
        a.recognizer_free = [](VoskRecognizer* recognizer) {
            fake->calls.push_back(recognizer == fake_recognizer ? "recognizer_free"
                                                                : "recognizer_free ?");
        };
        a.recognizer_accept_waveform = [](VoskRecognizer*, const char* data, int length) {
            // The audio has no terminating zero, so the string is built from the pointer and the
            // byte count.
            fake->calls.push_back("accept " + std::string(data, static_cast<std::size_t>(length)));
            const int status = fake->accept_statuses.front();
            fake->accept_statuses.erase(fake->accept_statuses.begin());
            return status;
        };
        // The pointer leads into the fixture's own string and holds only while that string is
        // unchanged. This function logs nothing, so the expected call lists have no entry for it.
        a.recognizer_final_result = [](VoskRecognizer*) { return fake->result.c_str(); };
        return a;
    }();
    return api;
}

class RecognizerTest : public ::testing::Test {
protected:
    void SetUp() override { fake = &vosk_; }
    void TearDown() override { fake = nullptr; }

    static const VoskApi& loader() { return fake_api(); }

    void write_text(const fs::path& relative, const std::string& text) {
        fs::create_directories((folder_ / relative).parent_path());
        std::ofstream(folder_ / relative, std::ios::binary) << text;
    }
    void write_random(const fs::path& relative, std::size_t size) {
        // The size is the seed, so a given size gives the same bytes in every run and a failure
        // can be repeated.
        std::mt19937 bytes(static_cast<unsigned>(size));
        std::string text(size, '\0');
        for (char& byte : text) {
            byte = static_cast<char>(bytes());
        }
        write_text(relative, text);
    }

    FakeVosk vosk_;
    Lines console_;
    ConsoleSink sink_ = [this](const std::string& line) { console_.push_back(line); };
    test::TempFolder temp_;
    // Members are initialised in the order of declaration, so this must stay below temp_, whose
    // path it reads.
    fs::path folder_ = temp_.path();
};

TEST_F(RecognizerTest, LoadsTheModelAndPassesBlocksAndResultsThrough) {
    // One status per accept call below: 0 comes back as false, 1 as true, and -1 turns into an
    // exception.
    vosk_.accept_statuses = {0, 1, -1};
    auto recognizer = init_vosk(folder_, loader, sink_);
    ASSERT_TRUE(recognizer);
    EXPECT_EQ(console_,
              (Lines{"Loading model from: " + folder_.string(), "Vosk model loaded successfully"}));

    const std::string first = "ab";
    const std::string second = "cdef";
    EXPECT_FALSE(recognizer->accept_waveform(first));
    EXPECT_TRUE(recognizer->accept_waveform(second));
    EXPECT_EQ(recognizer->final_result(), vosk_.result);
    EXPECT_THROW(recognizer->accept_waveform(first), std::runtime_error);
    // Destroyed here so that both frees are in the log before it is compared. The recogniser must
    // go before the model it was made from.
    recognizer.reset();

    EXPECT_EQ(vosk_.calls,
              (Lines{"model_new " + folder_.string(), "recognizer_new 48000", "accept ab",
                     "accept cdef", "accept ab", "recognizer_free", "model_free"}));
}

TEST_F(RecognizerTest, EachLoadFailureGivesOneInitializationErrorLine) {
    struct Case {
        const char* name;
        bool library_fails;
        bool model_fails;
        bool recognizer_fails;
        std::string description;
        Lines calls;
    };
    // The expected calls show how far each attempt got. A failing library leaves no calls, a
    // refused model has nothing to free, and a refused recogniser must still free the model that
    // was already made.
    const Case cases[] = {
        {"library", true, false, false, "cannot load libvosk.so: not found", {}},
        {"model",
         false,
         true,
         false,
         "cannot load the model in " + folder_.string(),
         {"model_new " + folder_.string()}},
        {"recogniser",
         false,
         false,
         true,
         "cannot create a recogniser for 48000 Hz audio",
         {"model_new " + folder_.string(), "recognizer_new 48000", "model_free"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        console_.clear();
        // Replacing the whole object empties the call log too, so no row sees the calls of the row
        // before it.
        vosk_ = FakeVosk{};
        vosk_.model_fails = c.model_fails;
        vosk_.recognizer_fails = c.recognizer_fails;
        const bool library_fails = c.library_fails;
        const auto recognizer = init_vosk(
            folder_,
            [library_fails]() -> const VoskApi& {
                if (library_fails) {
                    throw std::runtime_error("cannot load libvosk.so: not found");
                }
                return fake_api();
            },
            sink_);
        EXPECT_FALSE(recognizer);
        EXPECT_EQ(console_, (Lines{"Loading model from: " + folder_.string(),
                                   "Vosk initialization error: " + c.description}));
        EXPECT_EQ(vosk_.calls, c.calls);
    }
}

TEST_F(RecognizerTest, NothingAtThePathStopsBeforeTheLibrary) {
    const fs::path missing = folder_ / "vosk-model-small-en-us-0.15";
    bool library_asked = false;
    const auto recognizer = init_vosk(
        missing,
        [&]() -> const VoskApi& {
            library_asked = true;
            return fake_api();
        },
        sink_);
    EXPECT_FALSE(recognizer);
    EXPECT_FALSE(library_asked);
    EXPECT_EQ(console_, (Lines{"Loading model from: " + missing.string(),
                               "No Vosk model installed at: " + missing.string()}));
}

TEST_F(RecognizerTest, TheBundledLibraryLoadsOnceWithEveryFunction) {
    const VoskApi* api = nullptr;
    ASSERT_NO_THROW(api = &load_vosk_library());
    // The same address from a second call shows that the table is kept and not built again.
    EXPECT_EQ(api, &load_vosk_library());
    EXPECT_TRUE(api->model_new && api->model_free && api->recognizer_new && api->recognizer_free &&
                api->recognizer_accept_waveform && api->recognizer_final_result);
}

// The real library, given what is not a model: an empty folder, a plain file, a folder of
// random bytes, and one whose settings read well but whose model files are random.
TEST_F(RecognizerTest, TheRealLibraryRefusesWhatIsNotAModel) {
    fs::create_directories(folder_ / "empty");
    write_random("plain_file", 100);
    write_random("random/am/final.mdl", 4096);
    write_random("random/conf/model.conf", 200);
    write_random("random/graph/HCLG.fst", 4096);
    write_text("model_shaped/conf/model.conf",
               "--min-active=200\n--max-active=3000\n--beam=10.0\n");
    write_text("model_shaped/conf/mfcc.conf", "--use-energy=false\n--sample-frequency=16000\n");
    write_random("model_shaped/am/final.mdl", 4096);
    write_random("model_shaped/graph/HCLG.fst", 4096);
    write_text("model_shaped/graph/words.txt", "<eps> 0\nairway 1\n");
    for (const char* name : {"empty", "plain_file", "random", "model_shaped"}) {
        const fs::path path = folder_ / name;
        SCOPED_TRACE(name);
        console_.clear();
        EXPECT_FALSE(init_vosk(path, sink_));
        // The comparison is exact, so a message of the library's own reaching the sink would fail
        // the test as well.
        EXPECT_EQ(console_,
                  (Lines{"Loading model from: " + path.string(),
                         "Vosk initialization error: cannot load the model in " + path.string()}));
    }
}

} // namespace
} // namespace tarn
