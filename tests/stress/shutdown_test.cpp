// Closing the main window ends the program at once whatever its workers are doing: while
// the timed workers sleep or tick, while the listen worker waits for audio, and while a
// model load that never returns is under way. Each case runs the program (shutdown_probe)
// many times with different delays before the close; a sanitizer report ends it with a
// status other than 0.
#include "common/temp_folder.h"

#include <QProcess>
#include <QStringList>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int RUNS_PER_STATE = 25;
// Only a hang guard: a program that waited for its workers would never end.
constexpr int HANG_MS = 120000;

std::string last_line(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::string last;
    while (std::getline(in, line)) {
        last = line;
    }
    return last;
}

struct WorkerState {
    const char* name; // as shutdown_probe takes it
    const char* description;
};

class ShutdownTest : public ::testing::TestWithParam<WorkerState> {};

TEST_P(ShutdownTest, ClosingEndsTheProgramAtOnceWithStatusZero) {
    const std::string state = GetParam().name;
    for (int run = 0; run < RUNS_PER_STATE; ++run) {
        const tarn::test::TempFolder temp;
        const fs::path app_dir = temp.path();
        const int delay_ms = run % 5 * 3; // 0 to 12 ms after the state is reached

        QProcess probe;
        probe.setProcessChannelMode(QProcess::MergedChannels);
        probe.start(TARNSIM_SHUTDOWN_PROBE,
                    {TARNSIM_RESOURCE_DIR, QString::fromStdString(app_dir.string()),
                     QString::fromStdString(state), QString::number(delay_ms)});
        ASSERT_TRUE(probe.waitForStarted()) << state;
        const bool ended = probe.waitForFinished(HANG_MS);
        if (!ended) {
            probe.kill();
            probe.waitForFinished();
        }
        const std::string output = probe.readAll().toStdString();
        ASSERT_TRUE(ended) << state << " run " << run << " did not end after the close\n" << output;
        ASSERT_EQ(probe.exitStatus(), QProcess::NormalExit) << state << " run " << run << "\n"
                                                            << output;
        ASSERT_EQ(probe.exitCode(), 0) << state << " run " << run << "\n" << output;
        EXPECT_NE(last_line(app_dir / "logs" / "usage_log.txt").find("APP CLOSED"),
                  std::string::npos)
            << state << " run " << run;
    }
    std::printf("shutdown: %d runs closed while %s, each ended with status 0\n", RUNS_PER_STATE,
                GetParam().description);
}

INSTANTIATE_TEST_SUITE_P(
    WorkerStates, ShutdownTest,
    ::testing::Values(WorkerState{"sleeping", "the timed workers slept"},
                      WorkerState{"ticking", "a trauma scenario ticked every millisecond"},
                      WorkerState{"audio", "the listen worker waited for audio"},
                      WorkerState{"model", "a model load was under way"}),
    [](const ::testing::TestParamInfo<WorkerState>& test_info) { return test_info.param.name; });

} // namespace
