/*
 * Checks the path from a recorded session to the pages a teacher reads, by exact values and exact
 * pieces of HTML or CSV. A session record is a list of JSON events, which summarise_session turns
 * into a summary; debrief_html renders that summary, and judge_critical_actions compares it with a
 * list of expected actions. The class overview makes one row from each whole record instead, then
 * filters, sorts and prints the rows. Most tests start from the same short session and append
 * events or edit its first one, so a change to that session moves expected values throughout.
 */
#include "debrief/class_overview.h"
#include "debrief/critical_actions.h"
#include "debrief/debrief_html.h"
#include "debrief/debrief_summary.h"

#include <gtest/gtest.h>
#include <limits>
#include <tuple>

namespace tarn {
namespace {

// The shared session has no end event, asks about onset twice and gives one treatment marked as
// wrong. The start event must stay first, because tests reach it as events[0] to add a title,
// critical actions or more vitals. Times need not rise: the stage event at 0 comes after the
// vitals at 60. Last time is 80, so appended events normally use 80 or later.
SessionRecord short_session() {
    SessionRecord record;
    for (
        const char* line : {
            R"({"t":0,"wall":"2026-12-15T10:00:00+00:00","event":"start","scenario":"chest <pain>","vitals":{"pulse":96,"systolic":150,"ecg":"Sinus Rhythm"}})",
            R"({"t":12,"event":"heard","text":"when did this start","understood":{"assessment":"onset"}})",
            R"({"t":20,"event":"heard","text":"when did it begin","understood":{"assessment":"onset"}})",
            R"({"t":31,"event":"heard","text":"nice weather","understood":{}})",
            R"({"t":40,"event":"exam","region":"chest"})",
            R"({"t":45,"event":"reading","reading":"bp"})",
            R"({"t":60,"event":"vitals","cause":"progression","values":{"pulse":104,"ecg":"Sinus Tachycardia"}})",
            R"({"t":0,"event":"stage","stage":"pain","cause":"start"})",
            R"({"t":61,"event":"stage","stage":"worse","cause":"step"})",
            R"({"t":75,"event":"intervention","id":"ntg","label":"Nitroglycerin 0.4 mg SL","wrong":"right-ventricular infarct: preload-dependent"})",
            R"({"t":76,"event":"vitals","cause":"intervention","values":{"systolic":96}})",
            R"({"t":80,"event":"line","text":"PATIENT: I feel faint & dizzy"})",
        }) {
        record.events.push_back(Json::parse(line));
    }
    return record;
}

// Looks an entry up by key and returns a reference into the caller's list, so the list must
// outlive the result. A missing key throws, which GoogleTest reports as a failure of that test,
// instead of leaving the caller with a reference to nothing.
const FirstDone& item(const std::vector<FirstDone>& list, const std::string& key) {
    for (const FirstDone& entry : list) {
        if (entry.key == key) {
            return entry;
        }
    }
    throw std::runtime_error("no item " + key);
}

// Each expected number comes from one event of the shared session, so this test shows which event
// feeds which part of the summary.
TEST(DebriefSummary, WhatWasDoneAndWhen) {
    const DebriefSummary summary = summarise_session(short_session());
    EXPECT_EQ(summary.scenario, "chest <pain>");
    EXPECT_EQ(summary.duration_seconds, 80);
    EXPECT_FALSE(summary.ended);
    EXPECT_EQ(item(summary.history, "onset").seconds, 12); // the first time it was asked
    // An item that never came up is still in the list, only without a time. That is how the page
    // can show what was not asked.
    EXPECT_FALSE(item(summary.history, "allergies").seconds);
    // Thirteen history items are listed although the session asked about just one, so the count
    // does not depend on what was asked.
    EXPECT_EQ(summary.history.size(), 13U);
    EXPECT_EQ(item(summary.exam_regions, "chest").seconds, 40);
    EXPECT_FALSE(item(summary.exam_regions, "left_arm").seconds);
    EXPECT_EQ(item(summary.exam_regions, "left_arm").label, "Left arm");
    // The key is the one in the reading event, and an exam or a vitals event does not count as a
    // request: pulse changed at 60 but was never asked for.
    EXPECT_EQ(item(summary.vital_requests, "bp").seconds, 45);
    EXPECT_FALSE(item(summary.vital_requests, "pulse").seconds);
    ASSERT_EQ(summary.interventions.size(), 1U);
    EXPECT_EQ(summary.interventions[0].seconds, 75);
    EXPECT_FALSE(summary.interventions[0].wrong.empty());
    // Only the vitals change with cause progression counts as a step; the one at 76 has cause
    // intervention and is left out.
    EXPECT_EQ(summary.progression_steps, std::vector<double>{60});
    ASSERT_EQ(summary.stages_entered.size(), 1U); // the stage in force from Start is no change
    EXPECT_EQ(summary.stages_entered[0].seconds, 61);
    EXPECT_EQ(summary.stages_entered[0].text, "worse");
    // A series starts with the value in the start event and gains a point for each later event
    // that carries that vital. Pulse is 96 at 0 and 104 at 60; the change at 76 holds only
    // systolic, so it adds no pulse point.
    EXPECT_EQ(summary.vitals.at("pulse"), (VitalSeries{{0, 96}, {60, 104}}));
    EXPECT_EQ(summary.vitals.at("systolic"), (VitalSeries{{0, 150}, {76, 96}}));
    EXPECT_EQ(summary.vitals.count("ecg"), 0U); // a text is not drawn
}

// Records may be incomplete or hold kinds this code does not know. Summarising must then carry on:
// a start without time, scenario or vitals, a time given as text and a region given as a number
// are all tolerated, and the end event at 9 still sets both the duration and the ended flag.
TEST(DebriefSummary, EventsOfUnknownKindsOrShapesAreSkipped) {
    SessionRecord record;
    for (const char* line : {R"({"event":"start"})", R"({"t":"late","event":"exam","region":7})",
                             R"({"t":5,"event":"future kind"})", R"({"t":9,"event":"end"})"}) {
        record.events.push_back(Json::parse(line));
    }
    const DebriefSummary summary = summarise_session(record);
    EXPECT_TRUE(summary.ended);
    EXPECT_EQ(summary.duration_seconds, 9);
    // The exam event names region 7, which is not text, so no region may be marked as examined.
    for (const FirstDone& region : summary.exam_regions) {
        EXPECT_FALSE(region.seconds) << region.key;
    }
}

// A transcript line keeps its own line breaks and drops the blank lines around it.
TEST(DebriefHtml, TranscriptLinesKeepTheirBreaks) {
    SessionRecord record = short_session();
    // The backslash sequences sit in a raw string, so it is the JSON parser that turns them into
    // line breaks. Two leading breaks and one trailing break go, the inner one becomes a br tag,
    // and the angle brackets are escaped without harming that tag.
    record.events.push_back(
        Json::parse(R"({"t":80,"event":"line","text":"\n\nPATIENT: It <hurts>\nhere\n"})"));
    // A text of nothing but a line break ends up empty, yet its row with the time 1:20 stays in
    // the transcript.
    record.events.push_back(Json::parse(R"({"t":80,"event":"line","text":"\n"})"));
    const std::string page = debrief_html(summarise_session(record), "");
    EXPECT_NE(page.find("<span class=\"time\">1:20</span> PATIENT: It &lt;hurts&gt;<br>here</div>"),
              std::string::npos)
        << page;
    EXPECT_NE(page.find("<span class=\"time\">1:20</span> </div>"), std::string::npos);
}

// Recorded text reaches the title, the tables and the transcript, and must be escaped in each, or
// a name such as chest <pain> would be read as markup.
TEST(DebriefHtml, ShowsAskedNotAskedAndEscapes) {
    const std::string page = debrief_html(summarise_session(short_session()), "");
    EXPECT_NE(page.find("<title>Debrief - chest &lt;pain&gt;</title>"), std::string::npos);
    EXPECT_NE(page.find("<td>Onset (O)</td><td class=\"time done\">0:12</td>"), std::string::npos);
    EXPECT_NE(page.find("<td>Allergies (A)</td><td class=\"missed\">not asked</td>"),
              std::string::npos);
    EXPECT_NE(page.find("Wrong for this patient: right-ventricular infarct"), std::string::npos);
    EXPECT_NE(page.find("<div class=\"line\"><span class=\"time\">1:20</span> PATIENT: I feel "
                        "faint &amp; dizzy</div>"),
              std::string::npos);
    EXPECT_NE(page.find("The record stops before the scenario was ended."), std::string::npos);
    // The second argument is the source of the chart image. When it is empty no image tag is
    // written at all, so the page shows no broken picture.
    EXPECT_EQ(page.find("<img"), std::string::npos);
    EXPECT_NE(
        debrief_html(summarise_session(short_session()), "data:image/png;base64,AAAA")
            .find(
                "<img class=\"chart\" alt=\"Vital signs\" src=\"data:image/png;base64,AAAA\"></p>"),
        std::string::npos);
}

// Covers reading the list and judging it. Three of the eight entries are dropped: one names no
// action, one has a number as its exam, one is not an object.
TEST(CriticalActions, MetLateMissed) {
    const Json list = Json::parse(R"([
        {"label": "Ask about onset", "assessment": "onset", "within_seconds": 60},
        {"label": "Examine the chest", "exam": "chest", "within_seconds": 30},
        {"label": "Blood pressure", "vital": "bp"},
        {"label": "Aspirin", "intervention": "aspirin", "within_seconds": 600},
        {"intervention": "ntg"},
        {"label": "names no action", "within_seconds": 10},
        {"exam": 7}, "not an object"
    ])");
    const auto actions = read_critical_actions(list);
    ASSERT_EQ(actions.size(), 5U);
    EXPECT_EQ(actions[4].label, "ntg"); // without a label, the key stands in
    const auto results = judge_critical_actions(actions, summarise_session(short_session()));
    using Outcome = CriticalActionResult::Outcome;
    // Onset at 12 is within 60, so met; the chest at 40 is past 30, so late; blood pressure has no
    // limit, so 45 is met; aspirin was never given. The last entry is met as well, although that
    // treatment is recorded as wrong for the patient: judging looks at whether and when, not at
    // whether it was right.
    const Outcome expected[] = {Outcome::Met, Outcome::Late, Outcome::Met, Outcome::Missed,
                                Outcome::Met};
    ASSERT_EQ(results.size(), 5U);
    for (std::size_t i = 0; i < results.size(); ++i) {
        EXPECT_EQ(results[i].outcome, expected[i]) << results[i].action.label;
    }
    EXPECT_EQ(results[1].done_at, 40);
    // A missed action has no time, while a late one keeps the time it was done.
    EXPECT_FALSE(results[3].done_at);
}

// A treatment that controls bleeding sites is done as well when the panel's own buttons
// controlled every one of them; one site still bleeding leaves it missed.
TEST(CriticalActions, BleedingTreatmentDoneByThePanelButtons) {
    // None of these treatments is given as an intervention event, so the outcomes can only come
    // from the bleeding events.
    const Json list = Json::parse(R"([
        {"intervention": "arm_tourniquet", "within_seconds": 180},
        {"intervention": "both_wounds", "within_seconds": 180},
        {"intervention": "binder", "within_seconds": 180}
    ])");
    SessionRecord record = short_session();
    // The start event maps each treatment to the ids of the sites it controls. An id may be text
    // or a number, as in the pair "forearm" and 2, and both kinds must match the ids of later
    // bleeding events.
    record.events[0]["bleeding_treatments"] =
        Json::parse(R"({"arm_tourniquet": ["forearm"], "both_wounds": ["forearm", 2],
                        "binder": ["pelvis"]})");
    record.events.push_back(Json::parse(
        R"({"t":95,"event":"bleeding","method":"tourniquet","sites":["Right forearm"],"ids":["forearm"]})"));
    record.events.push_back(Json::parse(
        R"({"t":200,"event":"bleeding","method":"pressure dressing","sites":["Scalp"],"ids":[2]})"));
    const auto results =
        judge_critical_actions(read_critical_actions(list), summarise_session(record));
    using Outcome = CriticalActionResult::Outcome;
    ASSERT_EQ(results.size(), 3U);
    EXPECT_EQ(results[0].outcome, Outcome::Met);
    EXPECT_EQ(results[0].done_at, 95);
    EXPECT_EQ(results[1].outcome, Outcome::Late);
    // A treatment covering several sites is done when the last of them is controlled. The forearm
    // came at 95 and site 2 at 200, so the time is 200, which is past 180 and therefore late.
    EXPECT_EQ(results[1].done_at, 200);
    EXPECT_EQ(results[2].outcome, Outcome::Missed);
}

// The page is titled by the scenario's own title; the panel's bleeding buttons are listed
// with the interventions, as the transcript shows them.
TEST(DebriefHtml, TitledByTheScenarioAndListsBleedingControlByButton) {
    SessionRecord record = short_session();
    // With a title recorded, the heading uses it and the scenario's own name moves to the line
    // below, so both stay visible.
    record.events[0]["title"] = "Chest pain & fainting";
    record.events.push_back(Json::parse(
        R"({"t":95,"event":"bleeding","method":"tourniquet","sites":["Right forearm"],"ids":["forearm"]})"));
    // The button can be pressed when nothing is left to control. The event then has empty lists,
    // and the page must say so instead of showing a method with nothing after it.
    record.events.push_back(Json::parse(
        R"({"t":99,"event":"bleeding","method":"pressure dressing","sites":[],"ids":[]})"));
    DebriefSummary summary = summarise_session(record);
    const std::string page = debrief_html(summary, "");
    EXPECT_NE(page.find("<h1>Debrief - Chest pain &amp; fainting</h1>"), std::string::npos) << page;
    EXPECT_NE(page.find("Scenario chest &lt;pain&gt; &middot; Started 2026-12-15T10:00:00+00:00"),
              std::string::npos)
        << page;
    EXPECT_NE(page.find("<td class=\"time\">1:35</td><td>Tourniquet: Right forearm</td>"),
              std::string::npos)
        << page;
    EXPECT_NE(page.find("<td>Pressure dressing: no uncontrolled site</td>"), std::string::npos);
    // When this text is filled in, the page shows it in place of the recorded start time; left
    // empty, as above, the recorded text appears unchanged.
    summary.started_shown = "15 December 2026 10:00";
    EXPECT_NE(debrief_html(summary, "").find("Started 15 December 2026 10:00 &middot;"),
              std::string::npos);
}

// A critical action that lists several interventions is met by the first of them given.
TEST(CriticalActions, AnyOfSeveralInterventions) {
    // The last entry holds a number and an empty text, neither usable as a key, so the whole entry
    // is dropped and two remain.
    const Json list = Json::parse(R"([
        {"label": "Naloxone", "intervention": ["naloxone_iv", "ntg"], "within_seconds": 60},
        {"intervention": ["aspirin", "heparin"]}, {"intervention": [7, ""]}
    ])");
    SessionRecord record = short_session();
    record.events.push_back(Json::parse(
        R"({"t":90,"event":"intervention","id":"naloxone_iv","label":"Naloxone 0.4 mg IV"})"));
    const auto actions = read_critical_actions(list);
    ASSERT_EQ(actions.size(), 2U);
    // Without a label, the keys joined by "or" stand in for it.
    EXPECT_EQ(actions[1].label, "aspirin or heparin");
    const auto results = judge_critical_actions(actions, summarise_session(record));
    // The shared session gives ntg at 75 and this test adds naloxone at 90. The earliest time
    // counts, not the order in the list, and 75 is past the limit of 60.
    EXPECT_EQ(results[0].done_at, 75);
    EXPECT_EQ(results[0].outcome, CriticalActionResult::Outcome::Late);
    EXPECT_EQ(results[1].outcome, CriticalActionResult::Outcome::Missed);
}

// The count and the total are both optional in an event: 1 with 3 reads "(1 of 3)", 2 without a
// total reads "(2)", and neither gives the bare label. A dose given too soon is still listed, with
// a note that it had no effect.
TEST(DebriefHtml, RepeatedGivingsShowTheirCountAndOneTooSoon) {
    SessionRecord record = short_session();
    for (const char* line :
         {R"({"t":100,"event":"intervention","id":"shock","label":"Shock","count":1,"of":3})",
          R"({"t":130,"event":"intervention","id":"shock","label":"Shock","too_soon":true})",
          R"({"t":220,"event":"intervention","id":"epi","label":"Epi","count":2})"}) {
        record.events.push_back(Json::parse(line));
    }
    const std::string page = debrief_html(summarise_session(record), "");
    EXPECT_NE(page.find("<td>Shock (1 of 3)</td><td></td>"), std::string::npos);
    EXPECT_NE(page.find("<td>Shock</td><td>Given too soon: not applied</td>"), std::string::npos);
    EXPECT_NE(page.find("<td>Epi (2)</td>"), std::string::npos);
}

TEST(DebriefHtml, CriticalActionsFromTheRecordedStart) {
    SessionRecord record = short_session();
    // The list travels inside the record, so the page can be judged from the record alone. The
    // limit of 1e300 stands for a value far outside what a clock can show.
    record.events[0]["critical_actions"] = Json::parse(
        R"([{"label": "Aspirin", "intervention": "aspirin", "within_seconds": 600},
            {"label": "Examine the chest", "exam": "chest", "within_seconds": 30},
            {"label": "Far", "vital": "pulse", "within_seconds": 1e300}])");
    const std::string page = debrief_html(summarise_session(record), "");
    EXPECT_NE(page.find("<td>Aspirin</td><td class=\"time\">10:00</td><td class=\"time\">-</td>"
                        "<td class=\"missed\">missed</td>"),
              std::string::npos);
    EXPECT_NE(page.find("<td>Examine the chest</td><td class=\"time\">0:30</td><td "
                        "class=\"time\">0:40</td><td class=\"missed\">late</td>"),
              std::string::npos);
    // A limit that large is cut to the highest clock text with a plus sign, not converted digit by
    // digit.
    EXPECT_NE(page.find("<td>Far</td><td class=\"time\">99:59:59+</td>"), std::string::npos);
    EXPECT_NE(page.find("<h2>Treatments wrong for this patient</h2>"), std::string::npos);
    // A record without such a list must not get an empty section.
    EXPECT_EQ(debrief_html(summarise_session(short_session()), "").find("Critical actions"),
              std::string::npos);
}

// Seconds are cut, not rounded, so 59.9 stays 0:59. Hours appear from 3600 on: 3725 is 1 hour, 2
// minutes and 5 seconds. The highest plain text is 359999, that is 99 x 3600 + 59 x 60 + 59.
// Infinities and 1e300 matter because converting a double that does not fit an integer type is
// undefined in C++, so they must be caught beforehand.
TEST(DebriefHtml, ClockText) {
    const struct {
        double seconds;
        const char* text;
    } cases[] = {{0, "0:00"},
                 {-3, "0:00"},
                 {59.9, "0:59"},
                 {61, "1:01"},
                 {3600, "1:00:00"},
                 {3725, "1:02:05"},
                 {359999, "99:59:59"},
                 {360000, "99:59:59+"},
                 {1e300, "99:59:59+"},
                 {-1e300, "0:00"},
                 {std::numeric_limits<double>::infinity(), "99:59:59+"},
                 {-std::numeric_limits<double>::infinity(), "0:00"},
                 {std::numeric_limits<double>::quiet_NaN(), "--:--"}};
    for (const auto& c : cases) {
        EXPECT_EQ(clock_text(c.seconds), c.text) << c.seconds;
    }
}

} // namespace
} // namespace tarn

namespace tarn {
namespace {

// Values beyond the monitor's are the page's table, not the chart's: first and last value
// and when, at most a hundred rows.
TEST(DebriefHtml, OtherRecordedValuesAreATable) {
    // The start event gives pain_score 7 and the event at 90 gives 4, so the row shows both with
    // 0:00 and 1:30. The spo2 in that same event belongs to the chart and must go to the series
    // instead.
    SessionRecord record = short_session();
    record.events[0]["vitals"]["pain_score"] = 7;
    record.events[0]["vitals"]["skin"] = "pale <cool>";
    record.events.push_back(Json::parse(
        R"({"t":90,"event":"vitals","cause":"adjustment","values":{"pain_score":4,"spo2":93}})"));
    const DebriefSummary summary = summarise_session(record);
    EXPECT_EQ(summary.vitals.count("pain_score"), 0U);
    EXPECT_EQ(summary.vitals.at("spo2"), (VitalSeries{{90, 93}}));
    const std::string page = debrief_html(summary, "");
    EXPECT_NE(page.find("<tr><td>pain_score</td><td>7 <span class=\"time\">(0:00)</span></td>"
                        "<td>4 <span class=\"time\">(1:30)</span></td><td>1</td></tr>"),
              std::string::npos)
        << page;
    EXPECT_NE(page.find("<td>skin</td><td>pale &lt;cool&gt; "), std::string::npos);
    // The rhythm is a monitor value but a text, so it cannot be drawn and is listed here.
    EXPECT_NE(page.find("<td>ecg</td><td>Sinus Rhythm "), std::string::npos);

    // Numbering from 1000 keeps every name at four digits, so alphabetical order is also numerical
    // order.
    for (int i = 0; i < 150; ++i) {
        record.events[0]["vitals"]["extra_" + std::to_string(1000 + i)] = i;
    }
    const std::string many = debrief_html(summarise_session(record), "");
    // There are 153 values: these 150, ecg, pain_score and skin. The hundred rows are ecg and
    // extra_1000 to extra_1098, which leaves 53 for the closing line.
    EXPECT_NE(many.find("<td>extra_1098</td>"), std::string::npos); // ecg comes first
    EXPECT_EQ(many.find("<td>extra_1099</td>"), std::string::npos);
    EXPECT_NE(many.find("<p>... and 53 more, in the session record.</p>"), std::string::npos);
}

// The class overview: a row a session, of one day, in the order of Start, and a CSV that a
// spreadsheet reads as text even where a title looks like a formula.
TEST(ClassOverview, ARowASessionOfTheChosenDayAndASafeSpreadsheet) {
    SessionRecord later = short_session();
    // Against the shared session, onset at 12 is within 15 and ntg has no limit, so two are met;
    // allergies is missed; the chest at 40 is late against 30.
    later.events[0]["critical_actions"] =
        Json::parse(R"([{"assessment": "onset", "within_seconds": 15},
                        {"assessment": "allergies"}, {"intervention": "ntg"},
                        {"exam": "chest", "within_seconds": 30}])");
    later.events[0]["wall"] = "2026-12-18T10:40:00+01:00";
    later.events.push_back(Json::parse(R"({"t":90,"event":"end","reason":"end"})"));
    SessionRecord earlier = short_session();
    earlier.events[0]["wall"] = "2026-12-18T09:15:00+01:00";
    // This title tests three things at once in the CSV: the leading equals sign, the comma and the
    // quotes.
    earlier.events[0]["title"] = "=HYPERLINK(\"x\"), \"the\" case";
    SessionRecord other_day = short_session();
    other_day.events[0]["wall"] = "2026-12-17T16:00:00+01:00";
    // The later session is passed first and the other day's in the middle, so the result proves
    // both the sorting and the filter.
    const auto rows =
        overview_of_day({overview_row(later, "b.jsonl"), overview_row(other_day, "c.jsonl"),
                         overview_row(earlier, "a.jsonl")},
                        "2026-12-18");
    ASSERT_EQ(rows.size(), 2U);
    EXPECT_EQ(rows[0].record, "a.jsonl");
    const OverviewRow& judged = rows[1];
    EXPECT_EQ(judged.scenario, "chest <pain>");
    EXPECT_TRUE(judged.ended);
    EXPECT_EQ(std::tie(judged.met, judged.late, judged.missed), std::tuple(2, 1, 1));
    EXPECT_EQ(judged.wrong, std::vector<std::string>{"Nitroglycerin 0.4 mg SL"});
    // An empty day means no filter, so both rows stay.
    EXPECT_EQ(overview_of_day(rows, "").size(), 2U);

    const std::string page = overview_html(rows, "Class overview - 2026-12-18");
    // The start is shown by the clock time as recorded, 10:40, with the offset dropped and not
    // applied. The end event at 90 gives 1:30.
    EXPECT_NE(page.find("<td>2026-12-18 10:40</td><td>chest &lt;pain&gt;</td><td>1:30</td>"
                        "<td>2</td><td class=\"missed\">1</td><td class=\"missed\">1</td>"
                        "<td>Nitroglycerin 0.4 mg SL</td><td>b.jsonl</td>"),
              std::string::npos)
        << page;
    EXPECT_NE(page.find("1:20 (not ended)"), std::string::npos);
    // An apostrophe before the equals sign makes a spreadsheet take the cell as text. The comma
    // and the quotes force the field into quotes, with each inner quote doubled. Lines end in CR
    // and LF, and a session without critical actions shows three zeros.
    EXPECT_EQ(overview_csv(rows),
              "started,scenario,duration,ended,met,late,missed,wrong treatments,record\r\n"
              "2026-12-18 09:15,\"'=HYPERLINK(\"\"x\"\"), \"\"the\"\" case\",1:20,no,0,0,0,"
              "Nitroglycerin 0.4 mg SL,a.jsonl\r\n"
              "2026-12-18 10:40,chest <pain>,1:30,yes,2,1,1,Nitroglycerin 0.4 mg SL,b.jsonl\r\n");
}

} // namespace
} // namespace tarn
