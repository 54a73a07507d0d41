// The tarnsim-check program itself: its lines, exit statuses and plots.

#include <QByteArray>
#include <QImage>
#include <QProcess>
#include <QStringList>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>

namespace {

namespace fs = std::filesystem;

struct CheckerRun {
    int status;
    std::string output;
};

CheckerRun run_checker(const QStringList& arguments) {
    QProcess process;
    process.setProgram(QString::fromUtf8(TARNSIM_CHECK));
    process.setArguments(arguments);
    process.start();
    EXPECT_TRUE(process.waitForFinished(60000));
    // A Windows program writes its lines in text mode, ending in CR LF.
    return {process.exitCode(),
            process.readAllStandardOutput().replace("\r\n", "\n").toStdString()};
}

QString path_text(const fs::path& path) {
    return QString::fromStdString(path.generic_string());
}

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

    CheckerRun error =
        run_checker({path_text(clean_fixture()), path_text(warned), path_text(broken)});
    EXPECT_EQ(error.status, 2) << error.output;
    EXPECT_NE(error.output.find(broken.generic_string() + ": error: not a valid scenario: "),
              std::string::npos)
        << error.output;

    EXPECT_EQ(run_checker({}).status, 2);
    EXPECT_EQ(run_checker({"--minutes", "0", path_text(clean_fixture())}).status, 2);
}

TEST(CheckToolTest, PlotsTheCourse) {
    const fs::path png = folder() / "course.png";
    fs::remove(png);
    CheckerRun run =
        run_checker({"--plot", path_text(png), "--minutes", "30", path_text(clean_fixture())});
    EXPECT_EQ(run.status, 0) << run.output;
    QImage image(path_text(png));
    ASSERT_FALSE(image.isNull()) << "no image at " << png;
    // Title, seven panels (pulse, pressure, SpO2, ETCO2, glucose, breathing, temperature),
    // the rhythm band and the time axis.
    EXPECT_EQ(image.width(), 1400);
    EXPECT_EQ(image.height(), 64 + 34 + 7 * (130 + 14) + 46 + 44 + 12);
    std::set<QRgb> colours;
    int inked = 0;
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
    CheckerRun vector = run_checker({"--plot", path_text(svg), path_text(clean_fixture())});
#ifdef TARNSIM_CHECK_SVG
    EXPECT_EQ(vector.status, 0) << vector.output;
    std::ifstream in(svg);
    std::string head(200, '\0');
    in.read(head.data(), 200);
    EXPECT_NE(head.find("<svg"), std::string::npos) << head;
#else
    EXPECT_EQ(vector.status, 2);
    EXPECT_NE(vector.output.find("no SVG output"), std::string::npos) << vector.output;
#endif
}

} // namespace
