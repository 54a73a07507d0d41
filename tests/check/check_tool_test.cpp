// The tarnsim-check program itself: its lines, exit statuses and plots.

#include <QByteArray>
#include <QImage>
#include <QProcess>
#include <QStringList>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>

namespace {

namespace fs = std::filesystem;

// Holds the exit code and the standard output; the error stream is not kept.
struct CheckerRun {
    int status;
    std::string output;
};

// Starts the real program and blocks until it ends. The arguments go over as a list without a
// shell, so a path with spaces needs no quoting.
CheckerRun run_checker(const QStringList& arguments) {
    QProcess process;
    process.setProgram(QString::fromUtf8(TARNSIM_CHECK));
    process.setArguments(arguments);
    process.start();
    // Not fatal, since the function has to return a value: after a timeout the test is marked as
    // failed and goes on with whatever was read.
    EXPECT_TRUE(process.waitForFinished(60000));
    // A Windows program writes its lines in text mode, ending in CR LF.
    return {process.exitCode(),
            process.readAllStandardOutput().replace("\r\n", "\n").toStdString()};
}

// Forward slashes on every platform, so that the path the program prints back can be compared with
// generic_string() in the tests.
QString path_text(const fs::path& path) {
    return QString::fromStdString(path.generic_string());
}

// Shared by the tests and kept between runs, which is why a test that expects a plot first removes
// the old one.
fs::path folder() {
    const fs::path dir = fs::path(TARNSIM_TEST_BINARY_DIR) / "check_tool";
    fs::create_directories(dir);
    return dir;
}

fs::path clean_fixture() {
    return fs::path(TARNSIM_SOURCE_DIR) / "tests/check/fixtures/clean.json";
}

TEST(CheckToolTest, ExitStatusAndOneLinePerFinding) {
    const fs::path warned = folder() / "warned.json";
    // The stream is a temporary and closes here, before the checker reads the file. A baseline of
    // pulse alone is enough to stay clear of an error, so the misspelt key decides the status.
    std::ofstream(warned) << R"({"baseline": {"pulse": 80}, "dispach": "x"})";
    const fs::path broken = folder() / "broken.json";
    std::ofstream(broken) << "{";

    CheckerRun clean = run_checker({path_text(clean_fixture())});
    EXPECT_EQ(clean.status, 0) << clean.output;
    EXPECT_EQ(clean.output, "");

    CheckerRun warning = run_checker({path_text(warned)});
    EXPECT_EQ(warning.status, 1) << warning.output;
    EXPECT_NE(warning.output.find(warned.generic_string() +
                                  ": dispach: warning: unknown key: the program does not read "
                                  "it (did you mean `dispatch`?)\n"),
              std::string::npos)
        << warning.output;

    // One run over three files whose own statuses would be 0, 1 and 2: the worst counts, and the
    // broken file is still reported after the others.
    CheckerRun error =
        run_checker({path_text(clean_fixture()), path_text(warned), path_text(broken)});
    EXPECT_EQ(error.status, 2) << error.output;
    EXPECT_NE(error.output.find(broken.generic_string() + ": error: not a valid scenario: "),
              std::string::npos)
        << error.output;

    // Wrong usage shares status 2 with an error finding: here no file at all, then a length of
    // zero minutes.
    EXPECT_EQ(run_checker({}).status, 2);
    EXPECT_EQ(run_checker({"--minutes", "0", path_text(clean_fixture())}).status, 2);
}

TEST(CheckToolTest, PlotsTheCourse) {
    const fs::path png = folder() / "course.png";
    // Without this, a picture left by an earlier run would pass the test even if nothing was
    // drawn.
    fs::remove(png);
    CheckerRun run =
        run_checker({"--plot", path_text(png), "--minutes", "30", path_text(clean_fixture())});
    EXPECT_EQ(run.status, 0) << run.output;
    QImage image(path_text(png));
    ASSERT_FALSE(image.isNull()) << "no image at " << png;
    // Title, seven panels (pulse, pressure, SpO2, ETCO2, glucose, breathing, temperature),
    // the rhythm band and the time axis.
    EXPECT_EQ(image.width(), 1400);
    // The sum is 1208 pixels; one panel more or less changes it by 144.
    EXPECT_EQ(image.height(), 64 + 34 + 7 * (130 + 14) + 46 + 44 + 12);
    std::set<QRgb> colours;
    int inked = 0;
    // Looks at every second pixel in both directions, a quarter of the picture, hence the division
    // by 4 below: 1400 * 1208 / 4 / 10 asks for more than 42280 pixels that are not white.
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) {
            const QRgb pixel = image.pixel(x, y);
            colours.insert(pixel);
            inked += pixel != qRgb(255, 255, 255) ? 1 : 0;
        }
    }
    EXPECT_GT(colours.size(), 20U);
    EXPECT_GT(inked, image.width() * image.height() / 4 / 10); // a tenth of the picture

    const fs::path svg = folder() / "course.svg";
    fs::remove(svg);
    // SVG support is settled when the program is built. Without it the request must end with
    // status 2 and a message on the standard output.
    CheckerRun vector = run_checker({"--plot", path_text(svg), path_text(clean_fixture())});
#ifdef TARNSIM_CHECK_SVG
    EXPECT_EQ(vector.status, 0) << vector.output;
    std::ifstream in(svg);
    // The buffer starts as zero bytes, so a missing or shorter file leaves zeros behind and the
    // search simply fails.
    std::string head(200, '\0');
    in.read(head.data(), 200);
    EXPECT_NE(head.find("<svg"), std::string::npos) << head;
#else
    EXPECT_EQ(vector.status, 2);
    EXPECT_NE(vector.output.find("no SVG output"), std::string::npos) << vector.output;
#endif
}

TEST(CheckToolTest, TreatmentsOnTheCommandLine) {
    struct Case {
        QStringList arguments;
        const char* error; // a part of the one line on the error stream
    };
    // A misspelt id is refused, not replaced by the nearest one. In the last row the fixture's
    // path, appended below, stands where ID@SECONDS belongs.
    const Case cases[] = {
        {{"--give", "aspirn@60"}, "has no intervention \"aspirn\""},
        {{"--give", "aspirin"}, "--give takes ID@SECONDS"},
        {{"--give", "aspirin@-1"}, "--give takes ID@SECONDS"},
        {{"--give"}, "--give takes ID@SECONDS"},
    };
    for (const Case& c : cases) {
        // Not run through run_checker, which leaves out the error stream that these messages go
        // to.
        QProcess process;
        process.setProgram(QString::fromUtf8(TARNSIM_CHECK));
        process.setArguments(c.arguments + QStringList{path_text(clean_fixture())});
        process.start();
        ASSERT_TRUE(process.waitForFinished(60000));
        const std::string error =
            process.readAllStandardError().replace("\r\n", "\n").toStdString();
        EXPECT_EQ(process.exitCode(), 2) << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
    }

    // The fixture's critical action gives aspirin at 10:00: a blue line there.
    const fs::path png = folder() / "treated.png";
    fs::remove(png);
    // Two treatments are expected in the plot: the critical action's at 10:00 through --treated,
    // and the one given by hand at 120 s, which is 2:00.
    CheckerRun run = run_checker({"--treated", "--give", "aspirin@120", "--plot", path_text(png),
                                  "--minutes", "20", path_text(clean_fixture())});
    EXPECT_EQ(run.status, 0) << run.output;
    QImage image(path_text(png));
    ASSERT_FALSE(image.isNull());
    // Counts the rows with blue near a given minute. The column follows the plot's margins, 120
    // left and 24 right, and the 20 minutes asked for above: minute 10 lies at 120 + 1256 / 2 =
    // 748. A change to either must be made here too.
    const auto blue_rows = [&image](double minute) {
        const int x = static_cast<int>(120 + (1400 - 120 - 24) * minute / 20.0);
        int rows = 0;
        for (int y = 0; y < image.height(); ++y) {
            // One column to each side allows for rounding, and the break counts a row once however
            // many of the three match.
            for (int dx = -1; dx <= 1; ++dx) {
                const QColor c = image.pixelColor(x + dx, y);
                if (c.blue() > 150 && c.red() < 80 && c.green() < 130) {
                    ++rows;
                    break;
                }
            }
        }
        return rows;
    };
    EXPECT_GT(blue_rows(10.0), image.height() / 2);
    EXPECT_GT(blue_rows(2.0), image.height() / 2);
    // A column without a treatment serves as the control: blue from other parts of the picture
    // must not reach a tenth of the height.
    EXPECT_LT(blue_rows(7.0), image.height() / 10);
}

} // namespace
