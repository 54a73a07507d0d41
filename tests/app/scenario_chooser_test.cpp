// What the scenario list says about the chosen scenario before Start.
#include "app/scenario_chooser.h"
#include "app_fixture.h"

namespace tarn::testing {
namespace {

// Runs of spaces and line breaks become one space and the ends are trimmed, so "Two\nlines,
// spaced " gives "Two lines, spaced". A value that is missing or not a string, such as the title
// 5, gives an empty text and no error.
TEST(ScenarioBlurbTest, TitleAndSummaryEachOnOneLine) {
    struct Case {
        const char* document;
        ScenarioBlurb expected;
    };
    const Case cases[] = {
        {R"({"title": "Croup", "summary": "Keep him calm."})", {"Croup", "Keep him calm."}},
        {R"({"title": "Croup"})", {"Croup", ""}},
        {R"({"title": "Two\nlines,  spaced ", "summary": "a\r\nb"})", {"Two lines, spaced", "a b"}},
        {R"({"title": 5, "summary": ["x"]})", {"", ""}},
        {R"({})", {"", ""}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(scenario_blurb(Json::parse(c.document)), c.expected) << c.document;
    }
}

using ScenarioChooserTest = AppFixture;

// The list keeps the file names; the lines under it follow the choice and hide when they
// have nothing to say.
TEST_F(ScenarioChooserTest, TheLinesUnderTheListFollowTheChoice) {
    write_scenario("croup", R"({"title": "Croup in a toddler", "summary": "Keep him calm."})");
    write_scenario("plain", R"({"title": "A plain case"})");
    write_scenario("bare", "{}");
    // Not valid JSON. Choosing it must leave both lines hidden, just as the empty object in "bare"
    // does.
    write_scenario("broken", "{");
    make_app();
    const MainWindowUi& ui = app_->ui();
    // The list is sorted by name, not by the order of writing, and has no placeholder entry at the
    // top.
    EXPECT_EQ(ui.scenario_combo->itemText(0).toStdString(), "bare");
    // Reads a hidden label as "-", so that a label that is hidden can be told from one that is
    // shown but empty.
    const auto lines = [&ui] {
        return std::pair{
            ui.scenario_title->isHidden() ? "-" : ui.scenario_title->text().toStdString(),
            ui.scenario_summary->isHidden() ? "-" : ui.scenario_summary->text().toStdString()};
    };
    EXPECT_EQ(lines(), (std::pair<std::string, std::string>{"-", "-"})) << "nothing chosen";
    const std::pair<const char*, std::pair<std::string, std::string>> choices[] = {
        {"croup", {"Croup in a toddler", "Keep him calm."}},
        {"plain", {"A plain case", "-"}},
        {"bare", {"-", "-"}},
        {"broken", {"-", "-"}},
    };
    for (const auto& [name, expected] : choices) {
        select(name);
        EXPECT_EQ(lines(), expected) << name;
    }
    select("croup");
    app_->ui().start_btn->click();
    // The two entries are the start banner and the dispatch line; this scenario has no instructor
    // notes to add a third.
    EXPECT_EQ(transcript_.size(), 2u) << "Start is as before: " << transcript_text();
}

} // namespace
} // namespace tarn::testing
