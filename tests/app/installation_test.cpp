/*
 * Checks what the program settles around its start: which installation layout it runs from, where
 * its data and model folders are, what its command line means and where its window stood last. The
 * functions under test take folders and arguments as parameters, so the tests build small trees in
 * a temporary folder and ask about those. Two of the tests go further and start the whole program
 * with start_program, using options that point to the same tree. Command line and model folder
 * tests need no fixture, as they start nothing.
 */
#include "app/app_constants.h"
#include "app/command_line.h"
#include "app/data_folder.h"
#include "app/paths.h"
#include "app/startup.h"
#include "app/window_geometry.h"
#include "app_fixture.h"
#include "common/temp_folder.h"
#include "scenario/catalogue.h"

#include <QPlainTextEdit>
#include <QScreen>
#include <QSettings>

namespace tarn::testing {
namespace {

namespace fs = std::filesystem;

// Adds helpers for building folder trees under root_dir_. Relative paths keep the tables in the
// tests short, and the full path is made only where it is used.
class InstallationTest : public AppFixture {
protected:
    fs::path make_dir(const fs::path& relative) {
        fs::create_directories(root_dir_ / relative);
        return root_dir_ / relative;
    }
    // Creates the parent folders first, because an ofstream does not make them. The stream is a
    // temporary that closes at the end of its statement, so the file is complete when the next
    // line runs. The content does not matter, only that a file stands there.
    void make_file(const fs::path& relative) {
        fs::create_directories((root_dir_ / relative).parent_path());
        std::ofstream(root_dir_ / relative) << "x";
    }

    // Options for a start without agreement, splash or workers. The clock and the messages are
    // passed as pointers to the fixture's own members, so a program started with them must be gone
    // before the fixture is. The per-user folder is the same "user" for whatever app_dir is given.
    StartupOptions options(const fs::path& app_dir) {
        StartupOptions o;
        o.clock = &clock_;
        o.messages = &messages_;
        o.resource_root = resources();
        o.app_dir = app_dir;
        o.user_data_dir = root_dir_ / "user";
        o.show_agreement = false;
        o.show_splash = false;
        o.start_workers = false;
        return o;
    }

    // Gives the whole file as a string. A file that cannot be opened gives an empty string, so a
    // search in it fails as an ordinary expectation.
    static std::string read(const fs::path& file) {
        std::ifstream in(file);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

TEST_F(InstallationTest, LayoutIsTheMarkerBesideTheExecutableOrInShareTarnsim) {
    make_file("bundle/tarnsim-bundle.txt");
    make_file("usr/share/tarnsim/tarnsim-bundle.txt");
    make_dir("usr/bin");
    make_dir("build/share/tarnsim/scenarios");
    make_dir("build/bin");
    make_file("other/share/tarnsim/tarnsim-bundle.txt");
    make_dir("other/app");
    struct Case {
        fs::path exe_dir;
        Layout layout;
        fs::path resources;
    };
    // This folder is not created on disk. An unpackaged program is expected to get the working
    // directory it was given, whether or not it exists.
    const fs::path cwd = root_dir_ / "cwd";
    for (const Case& c : {
             Case{"bundle", Layout::bundle, "bundle"},
             Case{"usr/bin", Layout::system, "usr/share/tarnsim"},
             // A share/tarnsim without the marker that the install rules write.
             Case{"build/bin", Layout::unpackaged, "cwd"},
             // The marker two levels up counts only for an executable in bin/.
             Case{"other/app", Layout::unpackaged, "cwd"},
         }) {
        // The cases hold paths relative to root_dir_. For usr/bin the marker lies in
        // ../share/tarnsim, so the resources are expected in usr/share/tarnsim, not beside the
        // executable.
        const fs::path exe_dir = root_dir_ / c.exe_dir;
        EXPECT_EQ(layout_of(exe_dir), c.layout) << c.exe_dir;
        EXPECT_EQ(resource_root_of(c.layout, exe_dir, cwd), root_dir_ / c.resources) << c.exe_dir;
    }
}

TEST_F(InstallationTest, DataFolderFallsBackToThePerUserFolderWhenTheProgramsCannotBeWritten) {
    make_dir("writable");
    make_file("blocked/logs"); // a file where the folder would be: even root cannot write
    // A plain file in the place of the per-user folder, so that no logs folder can be made below
    // it either.
    make_file("no_user");
    const fs::path user = root_dir_ / "user";
    struct Case {
        const char* what;
        fs::path app_dir;
        bool app_dir_holds_data;
        fs::path user_dir;
        DataFolder expected;
    };
    // The expected values are the path, then per_user, then writable. A writable program folder is
    // still passed over when app_dir_holds_data is false, as for the system layout. When neither
    // place can be written, the per-user path is returned all the same, with writable false, so
    // the caller has to look at that flag.
    for (const Case& c : {
             Case{"writable",
                  root_dir_ / "writable",
                  true,
                  user,
                  {root_dir_ / "writable" / "logs", false, true}},
             Case{"blocked", root_dir_ / "blocked", true, user, {user / "logs", true, true}},
             Case{
                 "system layout", root_dir_ / "writable", false, user, {user / "logs", true, true}},
             Case{"nowhere",
                  root_dir_ / "blocked",
                  true,
                  root_dir_ / "no_user",
                  {root_dir_ / "no_user" / "logs", true, false}},
         }) {
        const DataFolder got =
            choose_data_folder(c.app_dir, c.app_dir_holds_data, c.user_dir, "logs");
        EXPECT_EQ(got.path, c.expected.path) << c.what;
        EXPECT_EQ(got.per_user, c.expected.per_user) << c.what;
        EXPECT_EQ(got.writable, c.expected.writable) << c.what;
        // The directory iterator throws for a folder that does not exist, so the content is looked
        // at only when the folder is said to be writable. A distance of 0 means that it is empty.
        if (got.writable) {
            EXPECT_TRUE(fs::is_directory(got.path)) << c.what;
            EXPECT_EQ(std::distance(fs::directory_iterator(got.path), fs::directory_iterator()), 0)
                << c.what << ": the probe file stays behind";
        }
    }
}

TEST_F(InstallationTest, UsageLogGoesToThePerUserFolderAndTheTranscriptSaysWhereOnce) {
    make_file("blocked/logs");
    make_dir("writable");
    struct Case {
        fs::path app_dir;
        fs::path log_file;
        std::string note;
    };
    // The blocked case has to end up here. The writable case keeps its log beside the program and
    // has nothing to announce, so its note is empty.
    const fs::path user_log = root_dir_ / "user" / "logs" / "usage_log.txt";
    for (const Case& c : {
             Case{root_dir_ / "blocked", user_log,
                  "\n[USAGE LOG: " + path_to_utf8(user_log) + "]\n"},
             Case{root_dir_ / "writable", root_dir_ / "writable" / "logs" / "usage_log.txt", ""},
         }) {
        auto program = start_program(options(c.app_dir));
        ASSERT_TRUE(program.has_value());
        EXPECT_EQ(program->usage_logger->log_file(), c.log_file);
        EXPECT_NE(read(c.log_file).find("APP LAUNCHED - Agency: Training Agency"),
                  std::string::npos)
            << c.log_file;
        // Compares the whole transcript and not a part of it, so a note written twice, or one
        // written for the ordinary place, fails as well.
        EXPECT_EQ(program->app->ui().output->toPlainText().toStdString(), c.note);
        // The program goes before its folder does: it writes its log there, and some systems
        // refuse to remove a file that is still open. The next case then starts without the
        // per-user folder of this one.
        program.reset();
        fs::remove_all(root_dir_ / "user");
    }
}

TEST_F(InstallationTest, WindowSizeAndPositionAreRestoredFromTheLastClose) {
    make_dir("app");
    // An INI file under root_dir_ keeps the test away from the settings of whoever runs it.
    auto settings = std::make_shared<QSettings>(
        QString::fromStdString(path_to_utf8(root_dir_ / "settings.ini")), QSettings::IniFormat);
    // Differs from the 1000 by 800 of a first start, so a window that merely came up at its
    // default size cannot pass for a restored one.
    const QRect moved(40, 50, 720, 540);
    {
        auto o = options(root_dir_ / "app");
        o.settings = settings;
        auto program = start_program(o);
        ASSERT_TRUE(program.has_value());
        const QRect available = program->root->screen()->availableGeometry();
        EXPECT_EQ(program->root->size(), fitted_window(QSize(1000, 800), available).size())
            << "nothing saved yet: the size at creation, as much of it as the screen holds";
        // The geometry is changed just before the close, so the second start can find it only if
        // closing stored it. The block then ends and destroys the first program before the second
        // one starts.
        program->root->setGeometry(moved);
        program->root->close();
    }
    auto o = options(root_dir_ / "app");
    // A new settings object on the same file, as a later run would have, in place of the one that
    // the first program used.
    o.settings = std::make_shared<QSettings>(settings->fileName(), QSettings::IniFormat);
    auto program = start_program(o);
    ASSERT_TRUE(program.has_value());
    EXPECT_EQ(program->root->geometry(), moved);
}

TEST(CommandLineTest, HelpAndVersionExitAtOnceAnythingElseLeftIsAnError) {
    EXPECT_FALSE(informational_option({}).has_value());
    EXPECT_FALSE(unknown_arguments({}).has_value());
    for (const std::string option : {"--version", "-v"}) {
        auto exit = informational_option({option});
        ASSERT_TRUE(exit.has_value());
        EXPECT_EQ(exit->status, 0);
        EXPECT_EQ(exit->out, std::string("tarnsim ") + TARNSIM_VERSION + "\n");
        EXPECT_EQ(exit->err, "");
    }
    for (const std::string option : {"--help", "-h"}) {
        // The option is found behind others, so a toolkit option and its value before it do not
        // hide it.
        auto exit = informational_option({"-style", "fusion", option});
        ASSERT_TRUE(exit.has_value());
        EXPECT_EQ(exit->status, 0);
        EXPECT_TRUE(exit->out.starts_with("Usage: tarnsim [--help | --version]\n")) << exit->out;
        EXPECT_NE(exit->out.find("--version"), std::string::npos);
    }
    // Only the exact spelling counts: a longer word, or one without its dashes, asks for nothing.
    EXPECT_FALSE(informational_option({"--versions", "help"}).has_value());
    struct Case {
        std::vector<std::string> arguments;
        std::string err;
    };
    // The first argument left over is the one reported, so "-x" is not named in the second case. A
    // leading dash decides between "unknown option" and "unexpected argument". Both give status 2
    // and write to err alone.
    for (const Case& c : {
             Case{{"--fullscreen"}, "tarnsim: unknown option '--fullscreen'\n"},
             Case{{"scenario.json", "-x"}, "tarnsim: unexpected argument 'scenario.json'\n"},
         }) {
        auto exit = unknown_arguments(c.arguments);
        ASSERT_TRUE(exit.has_value());
        EXPECT_EQ(exit->status, 2);
        EXPECT_EQ(exit->out, "");
        EXPECT_EQ(exit->err, c.err + "Usage: tarnsim [--help | --version]\n"
                                     "       tarnsim --debrief RECORD [OUT.html]\n"
                                     "Try 'tarnsim --help' for more information.\n");
    }
}

// Read before the toolkit starts: its own options and their values are left to it, and
// whatever else is there is the program's mistake to report.
TEST(CommandLineTest, TheToolkitsOptionsAreSetAsideBeforeItStarts) {
    using Args = std::vector<std::string>;
    struct Case {
        Args arguments;
        Args left;
    };
    // An option that takes a value also removes the word after it, unless the value is joined with
    // "=". "Class A" therefore goes with -qwindowtitle, while "--bogus" stays. A name must match
    // in full and a flag takes no value: "-platformx" stays along with the word behind it, and so
    // does "-reverse=yes".
    const Case cases[] = {
        {{}, {}},
        {{"-platform", "offscreen", "-style=fusion", "--reverse"}, {}},
        {{"-qwindowtitle", "Class A", "-qmljsdebugger=port:1234", "--bogus"}, {"--bogus"}},
        {{"-style"}, {}}, // its value missing: the toolkit says so
        {{"-reverse=yes", "scenario.json"}, {"-reverse=yes", "scenario.json"}},
        {{"-", "-platformx", "offscreen"}, {"-", "-platformx", "offscreen"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(without_toolkit_options(c.arguments), c.left)
            << ::testing::PrintToString(c.arguments);
    }
}

// The user's own copy of the model (installed without root) comes before the resources'.
TEST(ModelFolderTest, TheUsersOwnModelComesFirst) {
    test::TempFolder root;
    const fs::path resources = root.path() / "resources";
    const fs::path user = root.path() / "user";
    const fs::path shipped = resources / MODEL_FOLDER_NAME;
    const fs::path own = user / MODEL_FOLDER_NAME;
    // make_preferred changes the path in place, so the lambda takes a copy. It turns slashes into
    // the system's own separator and changes nothing on POSIX.
    auto preferred = [](fs::path path) { return path.make_preferred(); };
    // Neither folder exists yet, and the answer is still the path among the resources.
    EXPECT_EQ(model_folder(resources, user), preferred(shipped));
    fs::create_directories(shipped);
    EXPECT_EQ(model_folder(resources, user), preferred(shipped));
    fs::create_directories(own);
    EXPECT_EQ(model_folder(resources, user), preferred(own));
    // An empty user folder means there is none to look in, so the shipped model is chosen although
    // the user's copy exists on disk by now.
    EXPECT_EQ(model_folder(resources, {}), preferred(shipped));
}

} // namespace
} // namespace tarn::testing
