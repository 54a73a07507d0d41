/*
 * Creates the main window's widgets and records those the application object needs in one
 * MainWindowUi. A single vertical layout runs through the whole build: each helper appends its
 * part to it, so the order of the calls is the order on the screen. The helpers set starting
 * texts, fonts and sizes but connect no signals. The finished content goes into a scroll area that
 * fills the root window.
 */
#include "app/main_window_ui.h"

#include "app/fitting_label.h"
#include "app/logo.h"
#include "app/question_field.h"
#include "app/wheel_scroll.h"
#include "app/widget_style.h"
#include "session/control_entries.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tarn {

QStringList vitals_control_entries() {
    QStringList texts;
    for (const ControlEntry& entry : CONTROL_ENTRIES) {
        // The length is passed along with the data, so the text does not have to end in a zero
        // byte.
        texts.append(
            QString::fromUtf8(entry.text.data(), static_cast<qsizetype>(entry.text.size())));
    }
    return texts;
}

namespace {

// The layout's own spacing is 0, so these gaps are the only ones, and those of neighbouring rows
// add up: 5 below one button and 5 above the next leave 10 pixels. The alignment also keeps a
// widget at its own width instead of stretching it across the window.
void add_row(QVBoxLayout* layout, QWidget* widget, int above, int below,
             Qt::Alignment alignment = Qt::AlignHCenter) {
    layout->addSpacing(above);
    layout->addWidget(widget, 0, alignment);
    layout->addSpacing(below);
}

// A width of 0 leaves the button its natural size; a positive one fixes it at that many characters
// plus 16 pixels, whatever the text.
QPushButton* button(const QString& text, QWidget* parent, int width_chars = 0) {
    auto* b = new QPushButton(text, parent);
    if (width_chars > 0) {
        b->setFixedWidth(char_width(b, width_chars) + 16);
    }
    return b;
}

QLabel* add_logo(QVBoxLayout* layout, QWidget* parent, const std::filesystem::path& file) {
    QPixmap pixmap = load_logo(file, QSize(600, 180));
    // Returns before anything is added to the layout, so a missing logo leaves no empty gap at the
    // top.
    if (pixmap.isNull()) {
        return nullptr;
    }
    auto* logo = new QLabel(parent);
    logo->setObjectName("logo");
    logo->setPixmap(pixmap);
    add_row(layout, logo, 10, 10);
    return logo;
}

// The ECG text can be longer than the window is wide: it gives way first, so that the
// numbers stay readable.
QLabel* monitor_label(QWidget* parent, bool is_ecg) {
    auto* label = new FittingLabel(parent, is_ecg ? FittingLabel::Squeeze::First
                                                  : FittingLabel::Squeeze::LastResort);
    label->setFont(named_font("Consolas", 14));
    return label;
}

QFrame* monitor_row(QWidget* parent, MainWindowUi& ui) {
    auto* row = new QFrame(parent);
    row->setObjectName("monitorRow");
    // The selector names this one frame, so the black background is not applied as a rule to the
    // labels inside it.
    row->setStyleSheet("QFrame#monitorRow { background-color: black; }");
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(10, 0, 10, 0);
    layout->setSpacing(20);
    // In the order of MainWindowUi::monitor, which the loop indexes in step with it. A label added
    // to that array needs a name here too, and ECG has to stay last, because the loop picks it out
    // by position.
    const char* names[] = {"pulse_var", "bp_var", "bgl_var", "spo2_var", "etco2_var", "ecg_var"};
    for (std::size_t i = 0; i < ui.monitor.size(); ++i) {
        ui.monitor[i] = monitor_label(row, i + 1 == ui.monitor.size());
        ui.monitor[i]->setObjectName(names[i]);
        layout->addWidget(ui.monitor[i]);
    }
    // Takes up the spare width at the right, which keeps the labels together at the left.
    layout->addStretch(1);
    return row;
}

void add_monitor_frame(QVBoxLayout* layout, QWidget* parent, MainWindowUi& ui) {
    auto* frame = new QFrame(parent);
    frame->setObjectName("patientMonitor");
    frame->setStyleSheet("QFrame#patientMonitor { background-color: #111111;"
                         " border: 4px ridge #555555; }");
    auto* inner = new QVBoxLayout(frame);
    inner->setContentsMargins(4, 4, 4, 4);
    inner->setSpacing(0);

    auto* title = new QLabel("PATIENT MONITOR", frame);
    set_colours(title, "white", "#111111");
    // The scenario clock shares the title's line, at its right, so the frame keeps its size.
    ui.scenario_clock = new QLabel(frame);
    ui.scenario_clock->setObjectName("scenario_clock");
    set_colours(ui.scenario_clock, "#cccccc", "#111111");
    // Both labels sit in the same grid cell with different alignments, so the title stays centred
    // on the whole line however long the clock's text grows.
    auto* title_line = new QGridLayout;
    title_line->addWidget(title, 0, 0, Qt::AlignHCenter);
    title_line->addWidget(ui.scenario_clock, 0, 0, Qt::AlignRight);
    inner->addLayout(title_line);
    inner->addWidget(monitor_row(frame, ui));

    // Sixty characters wide where the window allows, narrower in a narrower window.
    auto* placeholder = new FittingLabel(frame, FittingLabel::Squeeze::First);
    placeholder->setText("MONITOR DISPLAY");
    placeholder->setObjectName("monitor_placeholder");
    placeholder->setFont(named_font("Consolas", 16));
    set_colours(placeholder, "green", "black");
    placeholder->setAlignment(Qt::AlignCenter);
    // Measured after the font is set, since the width of sixty characters and the height of six
    // lines both depend on it.
    placeholder->set_preferred_width(char_width(placeholder, 60));
    placeholder->setFixedHeight(line_height(placeholder, 6));
    ui.monitor_placeholder = placeholder;
    inner->addSpacing(5);
    inner->addWidget(ui.monitor_placeholder, 0, Qt::AlignHCenter);
    inner->addSpacing(5);
    add_row(layout, frame, 10, 10);
}

void add_control_buttons(QVBoxLayout* layout, QWidget* parent, MainWindowUi& ui) {
    ui.instructor_panel_btn = button("Instructor Panel", parent);
    add_row(layout, ui.instructor_panel_btn, 5, 5);
    // This text, and the "Mic: LIVE" with its green below, are only the starting state; whoever
    // switches the display or the microphone has to update the button as well.
    ui.vitals_toggle_btn = button("Vitals Display: HIDDEN", parent);
    ui.vitals_toggle_btn->setObjectName("vitals_toggle_btn");
    add_row(layout, ui.vitals_toggle_btn, 5, 5);
    ui.mic_mute_btn = button("Mic: LIVE", parent);
    ui.mic_mute_btn->setObjectName("mic_mute_btn");
    set_button_text_colour(ui.mic_mute_btn, "green");
    add_row(layout, ui.mic_mute_btn, 5, 5);
}

void add_scenario_list(QVBoxLayout* layout, QWidget* parent, MainWindowUi& ui,
                       const std::vector<std::string>& catalogue) {
    ui.scenario_combo = new QComboBox(parent);
    ui.scenario_combo->setObjectName("scenario_var");
    ui.scenario_combo->setEditable(false);
    for (const auto& name : catalogue) {
        ui.scenario_combo->addItem(QString::fromStdString(name));
    }
    // A combo box selects the first item added to it, so the selection is cleared once the list is
    // filled; otherwise the first scenario would look chosen at startup.
    ui.scenario_combo->setCurrentIndex(-1);
    add_row(layout, ui.scenario_combo, 5, 5);
    // The chosen scenario's title and summary (app/scenario_chooser.h), hidden while empty.
    ui.scenario_title = new FittingLabel(parent, FittingLabel::Squeeze::First);
    ui.scenario_title->setObjectName("scenario_title");
    QFont bold = ui.scenario_title->font();
    bold.setBold(true);
    ui.scenario_title->setFont(bold);
    ui.scenario_summary = new FittingLabel(parent, FittingLabel::Squeeze::First);
    ui.scenario_summary->setObjectName("scenario_summary");
    for (QLabel* line : {ui.scenario_title, ui.scenario_summary}) {
        // A hidden label takes no room in the layout, though the 2 pixels of spacing under it
        // remain.
        line->hide();
        add_row(layout, line, 0, 2);
    }
}

void add_session_buttons(QVBoxLayout* layout, QWidget* parent, MainWindowUi& ui) {
    // One widget around the three buttons lets add_row centre them as a group.
    auto* row = new QWidget(parent);
    auto* buttons = new QHBoxLayout(row);
    buttons->setContentsMargins(5, 0, 5, 0);
    buttons->setSpacing(10);
    ui.start_btn = button("Start", row, 10);
    ui.pause_btn = button("Pause", row, 10);
    ui.end_btn = button("End", row, 10);
    buttons->addWidget(ui.start_btn);
    buttons->addWidget(ui.pause_btn);
    buttons->addWidget(ui.end_btn);
    add_row(layout, row, 5, 5);
}

void add_vitals_control(QVBoxLayout* layout, QWidget* parent, MainWindowUi& ui) {
    auto* row = new QWidget(parent);
    auto* controls = new QHBoxLayout(row);
    controls->setContentsMargins(0, 0, 0, 0);
    controls->setSpacing(0);
    controls->addWidget(new QLabel("Vitals Control:", row));
    ui.control_combo = new QComboBox(row);
    ui.control_combo->setObjectName("control_var");
    ui.control_combo->setEditable(false);
    ui.control_combo->addItems(vitals_control_entries());
    ui.control_combo->setPlaceholderText(
        QString::fromUtf8(CONTROL_PROMPT.data(), static_cast<qsizetype>(CONTROL_PROMPT.size())));
    // The prompt is a placeholder, which shows only while no entry is selected, so the selection
    // is cleared after the entries are added.
    ui.control_combo->setCurrentIndex(-1);
    ui.control_combo->setFixedWidth(char_width(ui.control_combo, 25) + 24);
    controls->addSpacing(10);
    controls->addWidget(ui.control_combo);
    controls->addSpacing(10);
    ui.apply_btn = button("Apply", row);
    controls->addWidget(ui.apply_btn);
    add_row(layout, row, 10, 10);
}

void add_transcript(QVBoxLayout* layout, QWidget* parent, MainWindowUi& ui) {
    ui.output = new QPlainTextEdit(parent);
    ui.output->setObjectName("output");
    // With both scroll bars off, a line running past the edge would be hard to reach. Text
    // therefore wraps to the widget's width, and a word too long for a line is broken.
    ui.output->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui.output->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui.output->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    ui.output->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // The frame at top and bottom plus 8 pixels, added so that the ten lines are not squeezed by
    // the border.
    int frame = 2 * ui.output->frameWidth() + 8;
    // Ten lines at the least; a taller window gives it the rest of its height.
    ui.output->setMinimumHeight(line_height(ui.output, 10) + frame);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(10, 0, 10, 0);
    row->addWidget(ui.output);
    layout->addSpacing(5);
    // The stretch factor of 1 is the only one in the content's layout, which is why the spare
    // height goes to the transcript. Giving another part a stretch would split that height.
    layout->addLayout(row, 1);
    layout->addSpacing(5);
}

// Read-only keeps selection and copy; Tab moves on instead of typing into it.
void make_read_only(QPlainTextEdit* transcript) {
    // setReadOnly resets the interaction flags, so the flags have to be set after it, not before.
    transcript->setReadOnly(true);
    transcript->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    transcript->setTabChangesFocus(true);
}

void add_voice_status(QVBoxLayout* layout, QWidget* parent, MainWindowUi& ui) {
    // One line; in a narrow window it gives way, elided, with the whole text as tooltip.
    ui.voice_status = new FittingLabel(parent, FittingLabel::Squeeze::First);
    ui.voice_status->setObjectName("voice_status");
    add_row(layout, ui.voice_status, 0, 5);
}

void add_question_field(QVBoxLayout* layout, QWidget* parent, MainWindowUi& ui) {
    ui.question = new QuestionField(parent);
    // Added through a row layout without an alignment, so the field spans the window's width less
    // 10 pixels at each side, in line with the transcript above it.
    auto* row = new QHBoxLayout;
    row->setContentsMargins(10, 0, 10, 0);
    row->addWidget(ui.question);
    layout->addLayout(row);
    layout->addSpacing(5);
}

} // namespace

// The colour is kept as a property beside the style sheet so that button_text_colour can give it
// back without parsing CSS. The two must be set together. The call replaces the button's whole
// style sheet, so any other rule set there is lost.
void set_button_text_colour(QPushButton* button, const QString& colour) {
    button->setProperty("textColour", colour);
    button->setStyleSheet("color: " + colour + ";");
}

QString button_text_colour(const QPushButton* button) {
    // Gives an empty string for a button whose colour was never set through
    // set_button_text_colour.
    return button->property("textColour").toString();
}

// Expects a root without a layout, as one is installed on it here, and should run once per window.
// The returned struct holds plain pointers: the widgets belong to their Qt parents and the
// pointers are of no use once those are destroyed.
MainWindowUi build_main_window_ui(QWidget* root, const std::vector<std::string>& catalogue,
                                  const std::filesystem::path& logo_file) {
    MainWindowUi ui;
    ui.content = new QWidget;
    ui.content->setObjectName("content");
    auto* layout = new QVBoxLayout(ui.content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    ui.logo = add_logo(layout, ui.content, logo_file);
    add_monitor_frame(layout, ui.content, ui);
    add_control_buttons(layout, ui.content, ui);
    add_voice_status(layout, ui.content, ui);
    add_scenario_list(layout, ui.content, ui, catalogue);
    add_session_buttons(layout, ui.content, ui);
    add_vitals_control(layout, ui.content, ui);
    add_transcript(layout, ui.content, ui);
    // Needs the transcript widget that add_transcript has just stored in the struct.
    make_read_only(ui.output);
    add_question_field(layout, ui.content, ui);

    ui.scroll = make_vertical_scroll_area(ui.content, root);
    auto* root_layout = new QVBoxLayout(root);
    root_layout->setContentsMargins(0, 0, 0, 0);
    root_layout->addWidget(ui.scroll);
    return ui;
}

} // namespace tarn
