/*
 * Turns the state's vitals and a snapshot of the trainees' screens into name and value rows, and
 * draws them in every open instructor panel. A refresh reads the main window's labels and the
 * Patient Monitor window, builds one list of rows and hands a copy to each view it finds under the
 * root window. A view lays out and repaints only as far as the new rows differ from those it
 * holds. Painting, tooltips and size hints rest on the same column measurements, so a change to
 * one has to be carried into the others.
 */
#include "app/instructor_readout.h"

#include "app/main_window.h"
#include "app/patient_monitor_window.h"
#include "app/tarnwick_sim_app.h"
#include "app/widget_style.h"
#include "physiology/printed_value.h"
#include "physiology/vital_math.h"

#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

namespace tarn {

namespace {

constexpr int MARGIN = 4;
constexpr int GAP = 12;
// Set on the view when a panel is built and searched for on refresh; a view under another name
// would never be updated.
constexpr const char* READOUT_NAME = "instructorReadout";

struct Named {
    const char* key;
    const char* name;
};

// In reading order; systolic and diastolic make one row.
const Named NAMED_VITALS[] = {{"pulse", "Pulse"},
                              {"bgl", "BGL"},
                              {"spo2", "SpO2"},
                              {"etco2", "EtCO2"},
                              {"ecg", "ECG"},
                              {"resp_rate", "Resp rate"},
                              {"temperature", "Temperature"}};

// Gives "--" when the state holds no usable value for the key, so the row stays in place. The
// pointer is followed only after vital_has_value has accepted it.
std::string value_of(const VitalState& state, const std::string& key) {
    const Json* value = vital(state, key);
    return vital_has_value(value) ? printed_value(*value) : "--";
}

// Puts two spaces before a part once there is some text, so empty parts at the front leave no gap:
// "" and "72" give "72".
std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& part : parts) {
        out += (out.empty() ? "" : "  ") + part;
    }
    return out;
}

// Keeps three cases apart: no list means not open, an empty list means blank, and otherwise each
// box becomes caption and value. The first test has to come first, as the others look inside the
// optional.
std::string patient_monitor_text(const TraineesView& trainees) {
    if (!trainees.patient_monitor) {
        return "not open";
    }
    if (trainees.patient_monitor->empty()) {
        return "blank";
    }
    std::vector<std::string> boxes;
    for (const auto& [caption, value] : *trainees.patient_monitor) {
        boxes.push_back(caption + " " + value);
    }
    return joined(boxes);
}

} // namespace

std::vector<ReadoutRow> readout_rows(const VitalState& state, const TraineesView& trainees) {
    std::vector<ReadoutRow> rows;
    if (state.empty()) {
        rows.push_back({"Patient", "no scenario started"});
    } else {
        // Keys that already have a row. The two pressures start in it because they appear together
        // as BP and must not come up again among the remaining keys.
        std::set<std::string> done = {"systolic", "diastolic"};
        for (const Named& named : NAMED_VITALS) {
            rows.push_back({named.name, value_of(state, named.key)});
            done.insert(named.key);
            // BP follows the pulse row. Each half falls back by itself, so a missing diastolic
            // gives "120/--". The key is made a std::string because comparing two char pointers
            // would compare addresses.
            if (std::string(named.key) == "pulse") {
                rows.push_back(
                    {"BP", value_of(state, "systolic") + "/" + value_of(state, "diastolic")});
            }
        }
        // Whatever the table does not name still gets a row, under its raw key, so a new vital
        // shows up without a change here.
        for (const auto& [key, value] : state) {
            if (!done.count(key)) {
                rows.push_back({key, value_of(state, key)});
            }
        }
    }
    rows.push_back({"Trainees see", trainees.row_visible ? joined(trainees.row) : "hidden"});
    rows.push_back({"Patient Monitor", patient_monitor_text(trainees)});
    return rows;
}

ReadoutView::ReadoutView(QWidget* parent) : QWidget(parent) {
    // The height is fixed to the size hint, so a change in the number of rows has to be announced
    // with updateGeometry.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ReadoutView::set_rows(std::vector<ReadoutRow> rows) {
    if (rows == rows_) {
        return;
    }
    // True for fewer rows as well as more, and worked out before the move empties the argument. A
    // longer value alone asks for no new layout; it is elided to the present width.
    const bool taller = rows.size() != rows_.size();
    rows_ = std::move(rows);
    if (taller) {
        updateGeometry();
    }
    update();
}

int ReadoutView::name_width() const {
    int width = 0;
    for (const ReadoutRow& row : rows_) {
        width = std::max(width, fontMetrics().horizontalAdvance(QString::fromStdString(row.name)));
    }
    return width;
}

QRect ReadoutView::value_rect(std::size_t index) const {
    const int line = fontMetrics().lineSpacing();
    const int left = MARGIN + name_width() + GAP;
    return {left, MARGIN + static_cast<int>(index) * line, std::max(0, width() - left - MARGIN),
            line};
}

QFont ReadoutView::value_font() const {
    QFont bold = font();
    bold.setBold(true);
    return bold;
}

QString ReadoutView::shown_value(std::size_t index) const {
    // Measured in bold because the value is painted in bold; the plain font's widths would cut it
    // in the wrong place. An index past the last row throws.
    return QFontMetrics(value_font())
        .elidedText(QString::fromStdString(rows_.at(index).value), Qt::ElideRight,
                    value_rect(index).width());
}

QSize ReadoutView::sizeHint() const {
    const QFontMetrics metrics(value_font());
    int values = 0;
    for (const ReadoutRow& row : rows_) {
        values = std::max(values, metrics.horizontalAdvance(QString::fromStdString(row.value)));
    }
    const int height = 2 * MARGIN + static_cast<int>(rows_.size()) * fontMetrics().lineSpacing();
    // The value column asks for 30 average characters at most, so one long value cannot force the
    // panel wide.
    return {2 * MARGIN + name_width() + GAP +
                std::min(values, 30 * fontMetrics().averageCharWidth()),
            height};
}

QSize ReadoutView::minimumSizeHint() const {
    return {2 * MARGIN + name_width() + GAP + 4 * fontMetrics().averageCharWidth(),
            sizeHint().height()};
}

bool ReadoutView::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            const QString whole = QString::fromStdString(rows_[i].value);
            // Widened by the view's width on both sides, so that pointing at the name counts as
            // well as pointing at the value. Rows shown in full are passed over and give no
            // tooltip of their own.
            if (value_rect(i).adjusted(-width(), 0, width(), 0).contains(help->pos()) &&
                shown_value(i) != whole) {
                QToolTip::showText(help->globalPos(), whole, this);
                return true;
            }
        }
    }
    return QWidget::event(event);
}

void ReadoutView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFont bold = value_font();
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const QRect value = value_rect(i);
        const QRect name(MARGIN, value.top(), name_width(), value.height());
        // Set again for each row, since the previous one left the painter in bold.
        painter.setFont(font());
        painter.drawText(name, Qt::AlignLeft | Qt::AlignVCenter,
                         QString::fromStdString(rows_[i].name));
        painter.setFont(bold);
        painter.drawText(value, Qt::AlignLeft | Qt::AlignVCenter, shown_value(i));
    }
}

QWidget* build_readout_section(QWidget* parent) {
    // Titled like the panel's section headings; the rows keep the panel's own font.
    auto* box = new QGroupBox("Instructor's Readout", parent);
    box->setObjectName("readoutSection");
    box->setAlignment(Qt::AlignHCenter);
    // Each attribute set, so that the box's font does not pass on to the rows.
    QFont own = parent->font();
    own.setFamily(own.family());
    own.setPointSizeF(own.pointSizeF());
    own.setBold(false);
    box->setFont(named_font("Segoe UI", 12, true));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(5, 5, 5, 5);
    auto* view = new ReadoutView(box);
    view->setFont(own);
    view->setObjectName(READOUT_NAME);
    layout->addWidget(view);
    return box;
}

void refresh_instructor_readouts(const TarnwickSimApp& app, const VitalState& state) {
    const QList<ReadoutView*> views = app.root()->findChildren<ReadoutView*>(READOUT_NAME);
    // With no panel open there is nothing to update, so the screens are not read at all.
    if (views.isEmpty()) {
        return;
    }
    TraineesView trainees;
    trainees.row_visible = app.vitals_visible();
    for (QLabel* label : app.ui().monitor) {
        trainees.row.push_back(label->text().toStdString());
    }
    const PatientMonitorWindow* monitor = app.patient_monitor();
    if (monitor != nullptr && monitor->isVisible()) {
        // An empty list already means blank, and it is replaced only when the monitor shows
        // values. A monitor window that exists but is hidden leaves the optional unset and counts
        // as not open.
        trainees.patient_monitor.emplace();
        if (!monitor->blank()) {
            trainees.patient_monitor = monitor->shown_values();
        }
    }
    const std::vector<ReadoutRow> rows = readout_rows(state, trainees);
    for (ReadoutView* view : views) {
        view->set_rows(rows);
    }
}

void refresh_instructor_readouts(const TarnwickSimApp& app) {
    refresh_instructor_readouts(app, app.session_snapshot().state);
}

} // namespace tarn
