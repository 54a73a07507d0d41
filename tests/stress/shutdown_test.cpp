// Closing the main window ends the program at once whatever its workers are doing: while
// the timed workers sleep or tick, while the listen worker waits for audio, and while a
// model load that never returns is under way. Each case runs the program (shutdown_probe)
// many times with different delays before the close; a sanitizer report ends it with a
// status other than 0.
#include <QProcess>
#include <QStringList>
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

class ShutdownTest : public ::testing::TestWithParam<const char*> {};

TEST_P(ShutdownTest, ClosingEndsTheProgramAtOnceWithStatusZero) {
    const std::string state = GetParam();
    for (int run = 0; run < RUNS_PER_STATE; ++run) {
        const fs::path app_dir =
            fs::path(TARNSIM_TEST_BINARY_DIR) / ("shutdown_" + state + "_" + std::to_string(run));
        fs::remove_all(app_dir);
        fs::create_directories(app_dir);
        const int delay_ms = run % 5 * 3; // 0 to 12 ms after the state is reached

        QProcess probe;
        probe.setProcessChannelMode(QProcess::ForwardedChannels);
        probe.start(TARNSIM_SHUTDOWN_PROBE,
                    {TARNSIM_RESOURCE_DIR, QString::fromStdString(app_dir.string()),
                     QString::fromStdString(state), QString::number(delay_ms)});
        ASSERT_TRUE(probe.waitForStarted()) << state;
        const bool ended = probe.waitForFinished(HANG_MS);
        if (!ended) {
            probe.kill();
            probe.waitForFinished();
        }
        ASSERT_TRUE(ended) << state << " run " << run << " did not end after the close";
        ASSERT_EQ(probe.exitStatus(), QProcess::NormalExit) << state << " run " << run;
        ASSERT_EQ(probe.exitCode(), 0) << state << " run " << run;
        EXPECT_NE(last_line(app_dir / "logs" / "usage_log.txt").find("APP CLOSED"),
                  std::string::npos)
            << state << " run " << run;
        fs::remove_all(app_dir);
    }
}

INSTANTIATE_TEST_SUITE_P(WorkerStates, ShutdownTest,
                         ::testing::Values("sleeping", "ticking", "audio", "model"));

} // namespace
