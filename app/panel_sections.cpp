/*
 * Builds the instructor panel's resume, history and monitor sections and keeps the monitor section
 * up to date. Each add function puts a heading and a centred grid into the caller's layout and
 * wires its controls straight to the application, which must outlive them. The alarm line and the
 * interval box are not stored anywhere: they carry object names, and show_monitor_alarms() finds
 * them again by those names under the application's root widget.
 */
#include "app/panel_sections.h"

#include "app/main_window.h"
#include "app/tarnwick_sim_app.h"
#include "app/widget_style.h"
#include "voice/triggers.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <string_view>

namespace tarn {

namespace {

// Labels for the categories whose key is not already the word an instructor would use.
constexpr std::pair<std::string_view, const char*> HISTORY_LABELS[] = {
    {"symptoms", "Chief complaint"},
    {"history", "Medical history"},
    {"last_oral", "Last oral intake"},
};

// Looks the key up in HISTORY_LABELS first, then falls back to the key itself with underscores as
// spaces and a capital first letter, so "pain_scale" would become "Pain scale". An empty key gives
// an empty label.
std::string history_label(std::string_view category) {
    for (const auto& [key, label] : HISTORY_LABELS) {
        if (key == category) {
            return label;
        }
    }
    std::string label(category);
    for (char& c : label) {
        c = c == '_' ? ' ' : c;
    }
    if (!label.empty() && label[0] >= 'a' && label[0] <= 'z') {
        label[0] = static_cast<char>(label[0] - 'a' + 'A');
    }
    return label;
}

void heading(QWidget* content, QVBoxLayout* layout, const QString& text) {
    auto* label = new QLabel(text, content);
    label->setFont(named_font("Segoe UI", 12, true));
    layout->addSpacing(10);
    layout->addWidget(label, 0, Qt::AlignHCenter);
    layout->addSpacing(10);
}

// The grid sits in a holder widget of its own so that it can be centred as a block; the holder
// belongs to `content`.
QGridLayout* grid(QWidget* content, QVBoxLayout* layout) {
    auto* holder = new QWidget(content);
    auto* grid = new QGridLayout(holder);
    grid->setContentsMargins(5, 5, 5, 5);
    grid->setSpacing(10);
    layout->addWidget(holder, 0, Qt::AlignHCenter);
    return grid;
}

QPushButton* button(QWidget* content, const QString& text, int width_chars) {
    auto* b = new QPushButton(text, content);
    // The width is counted in characters of the button's own font, plus 16 pixels, so that buttons
    // given the same count line up whatever their text.
    b->setFixedWidth(char_width(b, width_chars) + 16);
    return b;
}

// Shared by the code that creates these widgets and the code that finds them again; object names
// need not be unique, so several panels can use them at once.
constexpr const char* ALARM_LINE_NAME = "alarmLine";
constexpr const char* NIBP_INTERVAL_NAME = "nibpInterval";

QString alarm_text(const TarnwickSimApp& app) {
    const std::string line = alarm_line(app.active_alarms());
    return QString::fromStdString("Alarms: " + (line.empty() ? std::string("none") : line));
}

} // namespace

std::vector<std::pair<std::string, std::string>> history_questions() {
    std::vector<std::pair<std::string, std::string>> questions;
    for (const TriggerCategory& category : TRIGGERS) {
        if (category.kind == TriggerKind::Assessment) {
            questions.emplace_back(std::string(category.name), history_label(category.name));
        }
    }
    return questions;
}

void add_resume_section(TarnwickSimApp& app, QWidget* content, QVBoxLayout* layout) {
    heading(content, layout, "Scenario Control");
    auto* resume = button(content, "Resume", 18);
    resume->setObjectName("resume_btn");
    resume->setToolTip("Go on from where Pause stopped the scenario (Ctrl+R)");
    QObject::connect(resume, &QPushButton::clicked, resume, [app = &app] { app->resume(); });
    grid(content, layout)->addWidget(resume, 0, 0);
}

void add_history_section(TarnwickSimApp& app, QWidget* content, QVBoxLayout* layout) {
    heading(content, layout, "History (Ask the Patient)");
    QGridLayout* g = grid(content, layout);
    int i = 0;
    for (const auto& [category, label] : history_questions()) {
        auto* b = button(content, QString::fromStdString(label), 16);
        // The strings are copied into the handler because the list of questions is gone when the
        // loop ends, long before a click. The button is also the connection's context, so the
        // handler goes when the button does.
        QObject::connect(b, &QPushButton::clicked, b,
                         [app = &app, category = category, label = label] {
                             app->ask_history(category, label);
                         });
        // Two buttons to a row: the fifth, with i = 4, lands in row 2, column 0.
        g->addWidget(b, i / 2, i % 2);
        ++i;
    }
}

void add_monitor_section(TarnwickSimApp& app, QWidget* content, QVBoxLayout* layout) {
    heading(content, layout, "Patient Monitor");
    QGridLayout* g = grid(content, layout);
    auto* alarms = new QLabel(alarm_text(app), content);
    alarms->setObjectName(ALARM_LINE_NAME);
    alarms->setWordWrap(true);
    alarms->setStyleSheet(app.active_alarms().empty() ? "" : "color: red; font-weight: bold;");
    g->addWidget(alarms, 0, 0, 1, 2);
    auto* cycle = button(content, "Cycle NIBP", 16);
    cycle->setToolTip("Takes a blood pressure with the monitor's cuff now");
    QObject::connect(cycle, &QPushButton::clicked, cycle, [app = &app] { app->cycle_nibp(); });
    g->addWidget(cycle, 1, 0);
    auto* interval = new QComboBox(content);
    interval->setObjectName(NIBP_INTERVAL_NAME);
    interval->setToolTip("How often the cuff takes a reading by itself");
    for (int minutes : NibpCuff::INTERVALS) {
        interval->addItem(minutes == 0 ? QString("NIBP interval: off")
                                       : QString("NIBP every %1 min").arg(minutes),
                          minutes);
    }
    // findData() gives -1 for an interval that is not on the list; the first entry is then
    // selected rather than none.
    interval->setCurrentIndex(std::max(0, interval->findData(app.nibp_interval())));
    // The activated signal comes only from a user's choice, not from setCurrentIndex(). Selecting
    // an entry here or in show_monitor_alarms() therefore never sets the interval again.
    QObject::connect(interval, &QComboBox::activated, interval, [app = &app, interval](int index) {
        app->set_nibp_interval(interval->itemData(index).toInt());
    });
    g->addWidget(interval, 1, 1);
}

void show_monitor_alarms(const TarnwickSimApp& app) {
    const QString text = alarm_text(app);
    const QString style = app.active_alarms().empty() ? "" : "color: red; font-weight: bold;";
    for (QLabel* label : app.root()->findChildren<QLabel*>(ALARM_LINE_NAME)) {
        // The style depends only on whether there are alarms, which the text shows as well, so
        // comparing the text is enough to skip needless restyling.
        if (label->text() != text) {
            label->setText(text);
            label->setStyleSheet(style);
        }
    }
    for (QComboBox* combo : app.root()->findChildren<QComboBox*>(NIBP_INTERVAL_NAME)) {
        const int index = combo->findData(app.nibp_interval());
        // An interval that is not on the list leaves the box as it is.
        if (index >= 0 && combo->currentIndex() != index) {
            combo->setCurrentIndex(index);
        }
    }
}

} // namespace tarn
