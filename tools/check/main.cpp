// tarnsim-check [--plot FILE.png|FILE.svg] [--minutes N] [--give ID@SECONDS]... [--treated]
//               FILE...
// Checks scenario files and prints one line per finding; exits 0 when clean (notes
// alone), 1 with warnings, 2 with errors or when it cannot do what it was asked.

#include "scenario/scenario_reader.h"
#include "tools/check/check_file.h"
#include "tools/check/plot.h"
#include "tools/check/treatments.h"

#include <QGuiApplication>
#include <charconv>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace tarn::check;

// The bound is inclusive: 1440 is accepted, 1441 refused.
constexpr int MAX_MINUTES = 24 * 60;

struct Arguments {
    std::optional<std::filesystem::path> plot;
    int minutes = DEFAULT_MINUTES;
    TreatmentPlan plan;
    std::vector<std::string> files;
};

// Returns the exit status, so main can hand it straight on. The test below depends on how parse
// words its message: one that begins with "--give" is printed alone, while "unknown option
// --gives" begins differently and is followed by the usage line.
int usage(const std::string& problem) {
    std::cerr << "tarnsim-check: " << problem << "\n";
    // A malformed treatment's line already says how to write one.
    if (problem.starts_with("--give")) {
        return 2;
    }
    std::cerr << "usage: tarnsim-check [--plot FILE.png|FILE.svg] [--minutes N] "
                 "[--give ID@SECONDS]... [--treated] FILE...\n";
    return 2;
}

// from_chars stops at the first character that is not part of the number, so comparing the end
// refuses "12x". An empty text or a number too large for an int comes back as an error.
std::optional<int> whole_number(const std::string& text) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// Returns the problem, or the empty text.
std::string parse(int argc, char** argv, Arguments& arguments) {
    // Stops at the first problem, leaving the arguments partly filled; main does not use them in
    // that case.
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // Guards each step to the next argument below, so that argv is not read past its last
        // entry.
        const bool has_value = i + 1 < argc;
        if (argument == "--treated") {
            arguments.plan.critical = true;
        } else if (argument == "--give") {
            // The increment consumes the value, so the loop does not take it for a file name
            // afterwards.
            auto treatment = has_value ? parse_treatment(argv[++i]) : std::nullopt;
            if (!treatment) {
                return "--give takes ID@SECONDS, the seconds a whole number from 0";
            }
            arguments.plan.given.push_back(*treatment);
        } else if (argument == "--plot" || argument == "--minutes") {
            if (!has_value) {
                return argument + " needs a value";
            }
            const std::string value = argv[++i];
            if (argument == "--plot") {
                arguments.plot = value;
                continue;
            }
            auto minutes = whole_number(value);
            if (!minutes || *minutes < 1 || *minutes > MAX_MINUTES) {
                return "--minutes takes a whole number from 1 to " + std::to_string(MAX_MINUTES);
            }
            arguments.minutes = *minutes;
        } else if (argument.starts_with("--")) {
            return "unknown option " + argument;
        } else {
            arguments.files.push_back(argument);
        }
    }
    return arguments.files.empty() ? "no scenario file given" : "";
}

// A treatment the scenario does not have is the caller's mistake, not the file's.
std::string unknown_treatment(const Arguments& arguments) {
    for (const std::string& file : arguments.files) {
        const tarn::ScenarioReadResult read = tarn::read_scenario_file(file);
        // A file that cannot be read has no ids to compare with. It is skipped here and still goes
        // through check_file in main.
        if (!read.ok()) {
            continue;
        }
        if (auto id = unknown_intervention(read.document, arguments.plan.given)) {
            return file + " has no intervention \"" + *id + "\"";
        }
    }
    return "";
}

// With several scenarios each gets its own picture: course.png becomes course-NAME.png.
std::filesystem::path plot_file(const std::filesystem::path& plot, const std::string& scenario,
                                bool several) {
    if (!several) {
        return plot;
    }
    // Works on a copy, and replace_filename keeps the directory: out/course.png with
    // cases/fall.json becomes out/course-fall.png.
    std::filesystem::path file = plot;
    file.replace_filename(plot.stem().string() + "-" +
                          std::filesystem::path(scenario).stem().string() +
                          plot.extension().string());
    return file;
}

} // namespace

int main(int argc, char** argv) {
    Arguments arguments;
    if (std::string problem = parse(argc, argv, arguments); !problem.empty()) {
        return usage(problem);
    }
    // Runs over all the files before the first one is checked, so a mistyped id ends the program
    // without any findings printed.
    if (std::string problem = unknown_treatment(arguments); !problem.empty()) {
        std::cerr << "tarnsim-check: " << problem << "\n";
        return 2;
    }
    // Declared outside the condition so that it outlives every write_plot call in the loop.
    // Without --plot it stays empty and no Qt application is started.
    std::unique_ptr<QGuiApplication> gui;
    if (arguments.plot) {
#ifndef _WIN32
        // A checker runs without a display, in CI as on an author's machine.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            // Has to be set before the application is constructed, which is when Qt picks its
            // platform. A value the caller has set is kept.
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
#endif
        // Qt may take its own options out of argc and argv, which does no harm here because parse
        // has already copied what it needs.
        gui = std::make_unique<QGuiApplication>(argc, argv);
    }
    Findings all;
    for (const std::string& file : arguments.files) {
        FileCheck check = check_file(file, arguments.minutes, arguments.plan);
        if (arguments.plot && check.course) {
            const auto target = plot_file(*arguments.plot, file, arguments.files.size() > 1);
            // A failed plot becomes an error finding of this file before the findings are printed,
            // so it appears with the others and counts towards the exit status.
            if (std::string problem = write_plot(*check.course, file, target); !problem.empty()) {
                check.findings.push_back(
                    {"", Severity::Error, "plot " + target.string() + " not written: " + problem});
            }
        }
        for (const Finding& finding : check.findings) {
            std::cout << finding_line(file, finding) << "\n";
        }
        // Collected over all files, since the program has a single exit status to give.
        all.insert(all.end(), check.findings.begin(), check.findings.end());
    }
    std::cout.flush();
    return exit_status(all);
}
