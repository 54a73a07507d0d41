/*
 * Builds the instructor's window, a scrolling column of headed button sections whose clicks call
 * straight into the app. build_instructor_panel has PanelBuilder and the add_ functions append
 * their sections to one vertical layout, wraps the result in a scroll area, and then fits it to
 * the scenario and places it. The interventions are filled by a function of their own, because
 * refresh_intervention_sections runs it again on open panels, which it finds by object name. Qt
 * parents own the widgets; the buttons hold the app's address, so the app must outlive the panel.
 */
#include "app/instructor_panel.h"

#include "app/eliding_button.h"
#include "app/instructor_readout.h"
#include "app/panel_placement.h"
#include "app/panel_sections.h"
#include "app/panel_visibility.h"
#include "app/stage_chooser.h"
#include "app/tarnwick_sim_app.h"
#include "app/wheel_scroll.h"
#include "app/widget_style.h"
#include "session/control_entries.h"
#include "voice/body_regions.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <functional>

namespace tarn {

// The first text is the button's label, the second the phrase handed to quick_patient_speak.
const std::array<PanelEntry, 5> quick_responses = {{{"Yes", "Yes."},
                                                    {"No", "No."},
                                                    {"I Don't Know", "I don't know."},
                                                    {"It Hurts", "It hurts."},
                                                    {"I'm Not Sure", "I'm not sure."}}};

namespace {

// The length is passed along because a string_view need not end in a zero byte.
QString qt_text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Empties the section and fills it again, so it serves the first build and every refresh alike.
// `holder` must have a QVBoxLayout, as scenario_interventions gives it; the cast does not check.
void fill_intervention_section(TarnwickSimApp& app, QWidget* holder) {
    auto* layout = static_cast<QVBoxLayout*>(holder->layout());
    // Direct children only: deleting one deletes its descendants too, and a list that held those
    // as well would be left with dangling pointers.
    for (QWidget* old : holder->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        delete old;
    }
    // Deleting a widget already took its item out of the layout; what is left here are items
    // without a widget, such as the spacings.
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item;
    }
    // Comes before the early return, so a scenario without interventions still gets its chooser.
    add_stage_chooser(app, holder, layout);
    const auto interventions = app.intervention_buttons();
    if (interventions.empty()) {
        return;
    }
    auto* label = new QLabel("Scenario Interventions", holder);
    label->setFont(named_font("Segoe UI", 12, true));
    layout->addSpacing(10);
    layout->addWidget(label, 0, Qt::AlignHCenter);
    layout->addSpacing(10);
    // As wide as the panel: a long label shows as much of itself as the panel allows.
    auto* buttons = new QWidget(holder);
    auto* grid = new QGridLayout(buttons);
    grid->setContentsMargins(10, 5, 10, 5);
    grid->setSpacing(10);
    layout->addWidget(buttons);
    int row = 0;
    for (const auto& [id, text] : interventions) {
        auto* b = new ElidingButton(QString::fromStdString(text), buttons);
        // Set for short labels too. With a tooltip of its own the button does not use
        // ElidingButton's.
        b->setToolTip(b->text());
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The id is copied into the handler, since the list it comes from is gone by the time of a
        // click.
        QObject::connect(b, &QPushButton::clicked, b,
                         [app = &app, id = id] { app->give_intervention(id); });
        grid->addWidget(b, row++, 0);
    }
}

// Appends sections to one layout, in the order its methods are called. It owns nothing, and the
// handlers capture the app rather than the builder, so it may go away as soon as the panel is
// built.
class PanelBuilder {
public:
    PanelBuilder(TarnwickSimApp& app, QWidget* content, QVBoxLayout* layout)
        : app_(app), content_(content), layout_(layout) {}
    PanelBuilder(TarnwickSimApp& app, const PanelSection& section)
        : PanelBuilder(app, section.widget, section.layout) {}

    void heading(const QString& text) {
        auto* label = new QLabel(text, content_);
        label->setFont(named_font("Segoe UI", 12, true));
        layout_->addSpacing(10);
        layout_->addWidget(label, 0, Qt::AlignHCenter);
        layout_->addSpacing(10);
    }

    // A grid whose buttons each keep `margin` on every side.
    QGridLayout* grid(int margin) {
        auto* holder = new QWidget(content_);
        auto* grid = new QGridLayout(holder);
        grid->setContentsMargins(margin, margin, margin, margin);
        // Twice the margin, because two neighbours each bring theirs: grid(5) leaves 5 pixels at
        // the edge and 10 between buttons.
        grid->setSpacing(2 * margin);
        layout_->addWidget(holder, 0, Qt::AlignHCenter);
        return grid;
    }

    QPushButton* button(const QString& text, int width_chars, std::function<void()> action) {
        auto* b = new ElidingButton(text, content_);
        // The width is fixed by `width_chars`, not by the text, so the buttons of a section line
        // up and a label too long for it is cut.
        b->setFixedWidth(char_width(b, width_chars) + 16);
        QObject::connect(b, &QPushButton::clicked, b, std::move(action));
        return b;
    }

    void scenario_info() {
        heading("Scenario Info");
        auto* g = grid(5);
        g->addWidget(button("Dispatch", 18, [app = &app_] { app->speak_dispatch(); }), 0, 0);
        g->addWidget(button("Bystander", 18, [app = &app_] { app->speak_bystander(); }), 1, 0);
    }

    void display_and_mic() {
        heading("Display & Mic Controls");
        auto* g = grid(5);
        g->addWidget(
            button("Toggle Vitals Display", 20, [app = &app_] { app->toggle_vitals_visibility(); }),
            0, 0);
        g->addWidget(button("Toggle Mic Mute", 20, [app = &app_] { app->toggle_mic_mute(); }), 0,
                     1);
        g->addWidget(button("Patient Monitor", 20, [app = &app_] { app->open_patient_monitor(); }),
                     1, 0);
        g->addWidget(button("Show 12-lead", 20, [app = &app_] { app->show_twelve_lead(); }), 1, 1);
        g->addWidget(button("Voice Settings", 20, [app = &app_] { app->open_voice_settings(); }), 2,
                     0);
        g->addWidget(
            button("Microphone Check", 20, [app = &app_] { app->open_microphone_check(); }), 2, 1);
    }

    // In a section of its own, which a scenario without bleeding sites hides.
    void trauma_interventions() {
        // A second builder works inside the trauma section's own widget, so heading and buttons
        // are hidden or shown together.
        PanelBuilder section(app_, trauma_section(content_, layout_));
        section.heading("Trauma Interventions");
        auto* g = section.grid(5);
        g->addWidget(section.button("Tourniquet Applied", 20,
                                    [app = &app_] { app->apply_bleed_control("tourniquet"); }),
                     0, 0);
        g->addWidget(
            section.button("Pressure Dressing Applied", 20,
                           [app = &app_] { app->apply_bleed_control("pressure dressing"); }),
            0, 1);
    }

    // Filled from the running scenario, now and at every Start.
    void scenario_interventions() {
        auto* holder = new QWidget(content_);
        // refresh_intervention_sections looks the holder up by this name; change both together.
        holder->setObjectName("interventionSection");
        auto* layout = new QVBoxLayout(holder);
        // Without margins or spacing of its own, the section lines up with those placed directly
        // in the panel.
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout_->addWidget(holder);
        fill_intervention_section(app_, holder);
    }

    void rapid_trauma_exam() {
        heading("Rapid Trauma Exam (Force Region)");
        auto* g = grid(3);
        // Three regions to a row: index 4 lands in row 1, column 1.
        for (std::size_t i = 0; i < BODY_REGION_TABLE.size(); ++i) {
            std::string region(BODY_REGION_TABLE[i].key);
            g->addWidget(button(qt_text(BODY_REGION_TABLE[i].label), 10,
                                [app = &app_, region] { app->respond_exam_region(region); }),
                         static_cast<int>(i / 3), static_cast<int>(i % 3));
        }
    }

    void adjust_vitals() {
        heading("Adjust Vitals");
        auto* g = grid(5);
        int row = 0;
        for (const ControlEntry& entry : CONTROL_ENTRIES) {
            // Each row makes both directions from one step, so entries with a negative step get no
            // row of their own: a step of 5 gives a "+" button that adds 5 and a "-" button that
            // passes -5.
            if (entry.kind != ControlEntry::Kind::Adjust || entry.step < 0) {
                continue;
            }
            std::string key(entry.key);
            // Makes the handler for one amount. The key is copied into each, as the local string
            // ends with the loop's turn.
            auto adjust = [app = &app_, key](std::int64_t by) -> std::function<void()> {
                return [app, key, by] { app->adjust_vital(key, by); };
            };
            g->addWidget(button("+ " + qt_text(entry.label), 10, adjust(entry.step)), row, 0);
            g->addWidget(button("- " + qt_text(entry.label), 10, adjust(-entry.step)), row, 1);
            ++row;
        }
        auto* force = button("Force Progression", 22, [app = &app_] { app->force_progression(); });
        // 8 above and below instead of the grid's 5.
        g->addItem(new QSpacerItem(0, 3), row, 0);
        // `row` now stands one past the last vital; the button spans both columns, between two
        // spacer rows.
        g->addWidget(force, row + 1, 0, 1, 2, Qt::AlignHCenter);
        g->addItem(new QSpacerItem(0, 3), row + 2, 0);
    }

    void speak_vitals() {
        heading("Speak Vitals");
        auto* g = grid(5);
        // Counts the buttons placed, not the table's entries, so skipped entries leave no gaps:
        // the third button goes to row 1, column 0.
        int i = 0;
        for (const ControlEntry& entry : CONTROL_ENTRIES) {
            if (entry.kind != ControlEntry::Kind::Announce) {
                continue;
            }
            std::string key(entry.key);
            g->addWidget(
                button(qt_text(entry.label), 10, [app = &app_, key] { app->force_vital(key); }),
                i / 2, i % 2);
            ++i;
        }
    }

    void quick_patient_responses() {
        heading("Quick Patient Responses");
        auto* g = grid(5);
        // Two to a row, which leaves the fifth response alone in row 2, column 0.
        for (std::size_t i = 0; i < quick_responses.size(); ++i) {
            std::string phrase = quick_responses[i].value;
            g->addWidget(button(quick_responses[i].text, 14,
                                [app = &app_, phrase] { app->quick_patient_speak(phrase); }),
                         static_cast<int>(i / 2), static_cast<int>(i % 2));
        }
    }

    void session_files() {
        heading("Session Record");
        auto* g = grid(5);
        g->addWidget(button("Save Transcript", 18, [app = &app_] { app->save_transcript(); }), 0,
                     0);
        g->addWidget(button("Debrief", 18, [app = &app_] { app->save_debrief(); }), 0, 1);
        g->addWidget(button("Sessions Folder", 18, [app = &app_] { app->open_sessions_folder(); }),
                     1, 0);
        g->addWidget(button("Class Overview", 18, [app = &app_] { app->save_class_overview(); }), 1,
                     1);
    }

private:
    TarnwickSimApp& app_;
    QWidget* content_;
    QVBoxLayout* layout_;
};

// Raises the panel whenever the main window is activated, for window managers that do
// not keep transient windows above their parent.
class KeepAboveMainWindow : public QObject {
public:
    // Being the panel's child, the filter is destroyed with it, and Qt then drops it from the main
    // window; panel_ is therefore not used after the panel is gone.
    explicit KeepAboveMainWindow(QWidget* panel) : QObject(panel), panel_(panel) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::WindowActivate && panel_->isVisible()) {
            panel_->raise();
        }
        // False lets the event go on to the main window, which still has to handle its own
        // activation.
        return false;
    }

private:
    QWidget* panel_;
};

} // namespace

QWidget* build_instructor_panel(TarnwickSimApp& app, QWidget* main_window) {
    // A dialog-type window is transient for the main window, which window managers keep
    // above it; it is not modal, and keeps the buttons of an ordinary window.
    auto* window = new QWidget(main_window, Qt::Dialog | Qt::WindowMinMaxButtonsHint |
                                                Qt::WindowCloseButtonHint);
    // Closing destroys the panel, so the pointer returned below is good only until then. A closed
    // panel is also no longer found by refresh_intervention_sections.
    window->setAttribute(Qt::WA_DeleteOnClose);
    // The name refresh_intervention_sections searches for.
    window->setObjectName("instructorPanel");
    window->setWindowTitle("Instructor Panel");
    window->resize(450, 700);
    window->setMinimumSize(380, 400);

    auto* content = new QWidget;
    content->setObjectName("panel_content");
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // From here on, the order of the calls is the order of the sections from top to bottom.
    layout->addWidget(build_readout_section(content));
    PanelBuilder builder(app, content, layout);
    builder.scenario_info();
    add_resume_section(app, content, layout);
    builder.display_and_mic();
    add_monitor_section(app, content, layout);
    builder.trauma_interventions();
    builder.scenario_interventions();
    add_history_section(app, content, layout);
    builder.rapid_trauma_exam();
    builder.adjust_vitals();
    builder.speak_vitals();
    builder.quick_patient_responses();
    builder.session_files();
    // Takes up spare height, so that in a tall window the sections stay together at the top
    // instead of spreading out.
    layout->addStretch(1);

    QScrollArea* area = make_vertical_scroll_area(content, window);
    area->setObjectName("panelScroll");
    auto* window_layout = new QVBoxLayout(window);
    window_layout->setContentsMargins(0, 0, 0, 0);
    window_layout->addWidget(area);
    // Installed on the main window, whose activation is the event to watch, while the filter
    // itself belongs to the panel.
    main_window->installEventFilter(new KeepAboveMainWindow(window));
    // These calls come last, when every section is in place and the window's content is complete.
    show_sections_for_scenario(app, window);
    refresh_instructor_readouts(app);
    place_beside_main_window(window, main_window);
    return window;
}

// For a change of scenario while a panel is open. Only the intervention section is rebuilt; the
// others stay and are at most shown or hidden. With no panel open the loop has nothing to do.
void refresh_intervention_sections(TarnwickSimApp& app, QWidget* main_window) {
    // The panel is a window of its own but still a child of the main window, so this search
    // reaches it.
    for (auto* panel : main_window->findChildren<QWidget*>("instructorPanel")) {
        if (auto* holder = panel->findChild<QWidget*>("interventionSection")) {
            fill_intervention_section(app, holder);
        }
        show_sections_for_scenario(app, panel);
    }
}

} // namespace tarn
