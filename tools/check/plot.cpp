/*
 * Draws a course as a picture: a title, a panel for each vital or pair of vitals, a band of rhythm
 * labels and a time axis. write_plot picks the panels, computes the height from their number and
 * opens a PNG image or an SVG drawing; draw then lays out both in the same way, from top to
 * bottom. Painter turns seconds into x and values into y, and its methods share the QPainter's
 * font and pen, so what one leaves set the next one starts with. Marks cross the panels and the
 * rhythm band at the same x, which keeps them aligned.
 */
#include "tools/check/plot.h"

#include "tools/check/vital_checks.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#ifdef TARNSIM_WITH_SVG
#include <QSvgGenerator>
#endif

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace tarn::check {

namespace {

constexpr int WIDTH = 1400;
constexpr int TITLE_HEIGHT = 64;
constexpr int PANEL_HEIGHT = 130;
constexpr int PANEL_GAP = 14;
constexpr int RHYTHM_HEIGHT = 46;
constexpr int AXIS_HEIGHT = 44;
// The left margin holds the panel titles and the axis numbers. The curves get the rest, 1400 - 120
// - 24 = 1256 units of width.
constexpr double LEFT = 120;
constexpr double RIGHT = 24;

// One panel: the vitals drawn in it, each with its colour.
struct Series {
    // Looked up in the states as well as in the table of plausible ranges, so it must be the
    // vital's key and not a title.
    std::string vital;
    QColor colour;
};
// All series of a panel share one vertical scale, which value_span computes over them together.
struct Panel {
    QString title;
    std::vector<Series> series;
};

const QColor INK(0x22, 0x22, 0x22);
const QColor GRID(0xdd, 0xdd, 0xdd);
const QColor BAND(0xe8, 0xf5, 0xe9); // the plausible range
const QColor STEP(0x1e, 0x5a, 0xb4);
const QColor DRIFT(0xc6, 0x28, 0x28);
const QColor GIVEN(0x00, 0x5a, 0xc8);
const QColor WRONG(0xc8, 0x00, 0x00);

QString text(const std::string& s) {
    return QString::fromStdString(s);
}

// The index into the states is the second since Start and must be below their number. A vital that
// is absent, null or a text gives no value, which the callers treat as a gap.
std::optional<double> number_at(const Course& course, std::size_t second, const std::string& key) {
    const VitalState& state = course.states[second];
    auto it = state.find(key);
    if (it == state.end() || !it->second.is_number()) {
        return std::nullopt;
    }
    return it->second.get<double>();
}

// Looks through the whole course, so a vital that starts as null or a text and becomes a number
// later still gets its panel.
bool ever_a_number(const Course& course, const std::string& key) {
    for (std::size_t s = 0; s < course.states.size(); ++s) {
        if (number_at(course, s, key)) {
            return true;
        }
    }
    return false;
}

// Fixes the order of the panels: the known vitals as listed, then the scenario's own. A known
// vital that never holds a number is left out, and a panel without series is dropped. The course
// must have at least one state, as the first one is read for further keys.
std::vector<Panel> panels_of(const Course& course) {
    struct Known {
        const char* title;
        std::vector<Series> series;
    };
    const std::vector<Known> known = {
        {"Pulse\n(/min)", {{"pulse", QColor(0xd3, 0x2f, 0x2f)}}},
        {"Blood pressure\n(mmHg)",
         {{"systolic", QColor(0x8e, 0x24, 0xaa)}, {"diastolic", QColor(0xba, 0x68, 0xc8)}}},
        {"SpO2\n(%)", {{"spo2", QColor(0x00, 0x83, 0x8f)}}},
        {"ETCO2\n(mmHg)", {{"etco2", QColor(0xef, 0x6c, 0x00)}}},
        {"Glucose\n(mg/dL)", {{"bgl", QColor(0x55, 0x8b, 0x2f)}}},
        {"Resp. rate\n(/min)", {{"resp_rate", QColor(0x15, 0x65, 0xc0)}}},
        {"Temperature\n(F)", {{"temperature", QColor(0x6d, 0x4c, 0x41)}}},
    };
    std::vector<Panel> panels;
    std::vector<std::string> shown;
    for (const Known& k : known) {
        Panel panel{k.title, {}};
        for (const Series& s : k.series) {
            // Noted even when the vital is not drawn, so the loop over the scenario's own keys
            // leaves all known vitals to this one.
            shown.push_back(s.vital);
            if (ever_a_number(course, s.vital)) {
                panel.series.push_back(s);
            }
        }
        if (!panel.series.empty()) {
            panels.push_back(panel);
        }
    }
    // Numbers the scenario adds beyond the known vitals get a panel each too.
    for (const auto& [key, value] : course.states.front()) {
        if (std::find(shown.begin(), shown.end(), key) == shown.end() &&
            ever_a_number(course, key)) {
            panels.push_back({text(key), {{key, INK}}});
        }
    }
    return panels;
}

// A null result means no plausible range is listed; panel then draws no green band for that vital.
const VitalRange* range_of(const std::string& vital) {
    for (const VitalRange& range : VITAL_RANGES) {
        if (range.vital == vital) {
            return &range;
        }
    }
    return nullptr;
}

// Round steps for an axis: about four labelled lines.
double tick_step(double span) {
    // The span must be above zero for the logarithm; value_span ensures it. For a span of 50 the
    // rough step is 12.5 and the magnitude 10: 10 is too small, so 20 is returned.
    const double rough = span / 4.0;
    const double magnitude = std::pow(10.0, std::floor(std::log10(rough)));
    for (double factor : {1.0, 2.0, 5.0, 10.0}) {
        if (factor * magnitude >= rough) {
            return factor * magnitude;
        }
    }
    // Ten times the magnitude should already have been enough in the loop; this covers a rounding
    // error in the logarithm.
    return 10.0 * magnitude;
}

// Whole values lose their decimals and others keep one: 37 and 98.6.
QString number_label(double value) {
    return value == std::floor(value) ? QString::number(static_cast<long long>(value))
                                      : QString::number(value, 'f', 1);
}

// Keeps references to the QPainter and the course, so both must outlive it. It does not track a
// vertical position: the caller passes each part its top.
class Painter {
public:
    // The states lie one second apart, so 1801 of them span 1800 seconds. The minimum of 1 keeps
    // x_of from dividing by zero when there is a single state.
    Painter(QPainter& p, const Course& course, double height)
        : p_(p), course_(course), height_(height),
          seconds_(std::max<double>(1.0, static_cast<double>(course.states.size() - 1))) {}

    double x_of(double second) const { return LEFT + (WIDTH - LEFT - RIGHT) * second / seconds_; }

    void title(const std::string& file, int panels) {
        QFont font = p_.font();
        font.setPointSizeF(15);
        font.setBold(true);
        p_.setFont(font);
        p_.setPen(INK);
        p_.drawText(QRectF(LEFT, 8, WIDTH - LEFT - RIGHT, 28), Qt::AlignLeft | Qt::AlignVCenter,
                    text(file));
        font.setPointSizeF(10);
        font.setBold(false);
        p_.setFont(font);
        p_.setPen(QColor(0x55, 0x55, 0x55));
        p_.drawText(QRectF(LEFT, 36, WIDTH - LEFT - RIGHT, 22), Qt::AlignLeft | Qt::AlignVCenter,
                    QString("%1 course, %2 minutes, %3 panels. Green: plausible range. "
                            "Dashed blue: timeline steps; dashed red: drift begins, "
                            "consciousness worsens%4.")
                        .arg(treated() ? "Treated" : "Untreated")
                        .arg(static_cast<int>(seconds_ / 60))
                        .arg(panels)
                        .arg(treated() ? "; solid blue: a treatment given, red when wrong" : ""));
    }

    // The order is the stacking: range band, grid, marks, curves, then the frame. Drawing the band
    // later would cover the grid and the curves.
    void panel(const Panel& panel, double top) {
        const QRectF area(LEFT, top, WIDTH - LEFT - RIGHT, PANEL_HEIGHT);
        auto [low, high] = value_span(panel);
        // Screen y grows downwards, so the scale is turned over: low lands on the bottom edge and
        // high on the top edge.
        auto y_of = [&](double v) {
            return area.bottom() - (v - low) / (high - low) * area.height();
        };
        p_.save();
        // A plausible range often reaches beyond the values shown, and its band would otherwise
        // spill into the neighbouring panels. The restore below lifts the clip before the axis
        // numbers are written outside the area.
        p_.setClipRect(area);
        for (const Series& s : panel.series) {
            if (const VitalRange* range = range_of(s.vital)) {
                p_.fillRect(QRectF(QPointF(area.left(), y_of(range->highest)),
                                   QPointF(area.right(), y_of(range->lowest))),
                            BAND);
            }
        }
        p_.restore();
        grid(area, low, high, y_of);
        marks(area);
        for (const Series& s : panel.series) {
            line(s, y_of, area);
        }
        p_.setPen(INK);
        p_.setBrush(Qt::NoBrush);
        p_.drawRect(area);
        QFont font = p_.font();
        font.setPointSizeF(10);
        font.setBold(true);
        p_.setFont(font);
        p_.drawText(QRectF(8, top, LEFT - 50, PANEL_HEIGHT),
                    Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, panel.title);
        font.setBold(false);
        p_.setFont(font);
    }

    void rhythm(double top) {
        const QRectF area(LEFT, top, WIDTH - LEFT - RIGHT, RHYTHM_HEIGHT);
        std::size_t start = 0;
        bool shade = false;
        // Collects runs of equal labels and draws a run when the label changes. The loop goes one
        // past the last state so that the final run is drawn too: for A A A B B, s = 3 draws A
        // from 0 to 2 and s = 5 draws B from 3 to 4.
        for (std::size_t s = 1; s <= course_.states.size(); ++s) {
            if (s < course_.states.size() && label_at(s) == label_at(start)) {
                continue;
            }
            const QRectF box(QPointF(x_of(static_cast<double>(start)), area.top()),
                             QPointF(x_of(static_cast<double>(s - 1)), area.bottom()));
            // Alternating colours set neighbouring runs apart even where a box is too narrow for
            // its label.
            p_.fillRect(box, shade ? QColor(0xff, 0xf3, 0xe0) : QColor(0xe3, 0xf2, 0xfd));
            shade = !shade;
            p_.setPen(INK);
            // The 8 units are the margins of 4 on both sides. A run of one second has a box of no
            // width, hence the lower limit of zero.
            const QString label = QFontMetricsF(p_.font()).elidedText(
                text(label_at(start)), Qt::ElideRight, std::max(0.0, box.width() - 8));
            p_.drawText(box.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, label);
            start = s;
        }
        marks(area);
        p_.setPen(INK);
        p_.drawRect(area);
        QFont font = p_.font();
        font.setBold(true);
        p_.setFont(font);
        p_.drawText(QRectF(8, top, LEFT - 16, RHYTHM_HEIGHT), Qt::AlignLeft | Qt::AlignVCenter,
                    "ECG rhythm");
        font.setBold(false);
        p_.setFont(font);
    }

    void time_axis(double top, double panels_top) {
        const double minutes = seconds_ / 60.0;
        // Widens the step with the course so that the labels do not collide: 30 minutes are
        // labelled every 5, a full day every 60, which makes 25 labels.
        const double step = minutes <= 20 ? 2 : minutes <= 60 ? 5 : minutes <= 180 ? 15 : 60;
        p_.setPen(INK);
        // The small tolerance keeps the label at the very end of the course from being lost to
        // rounding.
        for (double m = 0; m <= minutes + 1e-9; m += step) {
            const double x = x_of(m * 60);
            p_.drawLine(QPointF(x, top), QPointF(x, top + 5));
            p_.drawText(QRectF(x - 30, top + 6, 60, 16), Qt::AlignHCenter | Qt::AlignTop,
                        number_label(m));
        }
        p_.drawText(QRectF(LEFT, top + 22, WIDTH - LEFT - RIGHT, 18), Qt::AlignHCenter,
                    "Time since Start (minutes)");
        // Step labels above the first panel, staggered so that close steps stay readable.
        int row = 0;
        // Far enough to the left that the first label always lands in row 0.
        double last_x = -1000;
        for (const CourseMark& mark : course_.marks) {
            // Interval marks get a line but no label; treatments are labelled by treatment_labels.
            if (mark.label == "interval" || mark.kind != MarkKind::Course) {
                continue;
            }
            const double x = x_of(mark.second);
            // A label less than 40 units from the previous one switches to the other of two rows,
            // 13 units apart. One with enough room goes back to row 0.
            row = x - last_x < 40 ? (row + 1) % 2 : 0;
            last_x = x;
            p_.setPen(mark.label.starts_with("step") ? STEP : DRIFT);
            // substr(5) drops "step" and the character after it, so "step 3" reads S3. A label of
            // just "step" would make substr throw. A course mark that is neither a step nor the
            // drift is labelled LOC.
            const QString label = mark.label.starts_with("step")
                                      ? "S" + text(mark.label.substr(5))
                                      : text(mark.label == "drift" ? "drift" : "LOC");
            p_.drawText(QRectF(x - 30, panels_top - 30 + row * 13, 60, 14), Qt::AlignHCenter,
                        label);
        }
    }

    // Each treatment's label, upright along its line at the top of the first panel.
    // Labels of treatments given together stand side by side rather than on each other.
    void treatment_labels(double panels_top) {
        // Turned upright, a label takes up its line height in x. With a height of 16, two
        // treatments whose line is at 500 get their labels at 504 and 520.
        const double line_height = QFontMetricsF(p_.font()).height();
        double next_free = -1000;
        for (const CourseMark& mark : course_.marks) {
            if (mark.kind == MarkKind::Course) {
                continue;
            }
            const double x = std::max(x_of(mark.second) + 4, next_free);
            next_free = x + line_height;
            p_.save();
            p_.setPen(mark.kind == MarkKind::WrongIntervention ? WRONG : GIVEN);
            // Moves the origin to the label's place before turning it, so the text runs downwards
            // from there. The restore below undoes both for the next label.
            p_.translate(x, panels_top + 4);
            p_.rotate(90);
            p_.drawText(QPointF(0, 0), text(mark.label));
            p_.restore();
        }
    }

private:
    QPainter& p_;
    const Course& course_;
    double height_;
    double seconds_;

    // A wrong treatment counts as well: any mark that is not of the course itself makes it a
    // treated one.
    bool treated() const {
        return std::any_of(course_.marks.begin(), course_.marks.end(),
                           [](const CourseMark& m) { return m.kind != MarkKind::Course; });
    }

    // A missing rhythm and a null one both give the empty text and so fall into the same run. A
    // value that is not a string is shown as its JSON text.
    std::string label_at(std::size_t second) const {
        const VitalState& state = course_.states[second];
        auto it = state.find("ecg");
        if (it == state.end() || it->second.is_null()) {
            return "";
        }
        return it->second.is_string() ? it->second.get<std::string>() : it->second.dump();
    }

    // Needs at least one number in the panel, which panels_of ensures; otherwise the starting
    // extremes would remain. Values from 60 to 120 are padded by 7.2, giving 52.8 to 127.2. A flat
    // 80 is padded by 4, giving 76 to 84. The padding is at least 2, so high always lies above
    // low.
    std::pair<double, double> value_span(const Panel& panel) const {
        double low = 1e300;
        double high = -1e300;
        for (const Series& s : panel.series) {
            for (std::size_t t = 0; t < course_.states.size(); ++t) {
                if (auto v = number_at(course_, t, s.vital)) {
                    low = std::min(low, *v);
                    high = std::max(high, *v);
                }
            }
        }
        // A flat line sits in the middle of a span that still reads as a scale.
        const double pad = std::max({(high - low) * 0.12, std::abs(high) * 0.05, 2.0});
        return {low - pad, high + pad};
    }

    template <typename YOf> void grid(const QRectF& area, double low, double high, YOf y_of) {
        const double step = tick_step(high - low);
        p_.setPen(QPen(GRID, 1));
        // Starts at the first multiple of the step inside the span, so the labels are round
        // numbers: from 52.8 to 127.2 the step is 20 and the lines fall on 60, 80, 100 and 120.
        for (double v = std::ceil(low / step) * step; v <= high; v += step) {
            p_.setPen(QPen(GRID, 1));
            p_.drawLine(QPointF(area.left(), y_of(v)), QPointF(area.right(), y_of(v)));
            p_.setPen(INK);
            p_.drawText(QRectF(area.left() - 48, y_of(v) - 8, 44, 16),
                        Qt::AlignRight | Qt::AlignVCenter, number_label(v));
        }
    }

    // Treatments are solid lines, steps and other course marks dashed, intervals dotted and pale.
    // Used for the panels and the rhythm band alike.
    void marks(const QRectF& area) {
        for (const CourseMark& mark : course_.marks) {
            const double x = x_of(mark.second);
            if (mark.kind != MarkKind::Course) {
                p_.setPen(QPen(mark.kind == MarkKind::WrongIntervention ? WRONG : GIVEN, 1.6));
                p_.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
                continue;
            }
            QPen pen(mark.label == "interval"         ? QColor(0xbb, 0xc8, 0xe6)
                     : mark.label.starts_with("step") ? STEP
                                                      : DRIFT,
                     1, mark.label == "interval" ? Qt::DotLine : Qt::DashLine);
            p_.setPen(pen);
            p_.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
        }
    }

    template <typename YOf> void line(const Series& series, YOf y_of, const QRectF& area) {
        QPainterPath path;
        bool drawing = false;
        for (std::size_t t = 0; t < course_.states.size(); ++t) {
            auto v = number_at(course_, t, series.vital);
            if (!v) {
                // A second without a number breaks the curve, and the next number starts a new
                // piece, so no line is drawn across values that do not exist.
                drawing = false;
                continue;
            }
            const QPointF point(x_of(static_cast<double>(t)), y_of(*v));
            if (drawing) {
                path.lineTo(point);
            } else {
                path.moveTo(point);
                drawing = true;
            }
        }
        p_.save();
        // One unit wider than the panel, so that the thick stroke is not shaved off at the first
        // and last second.
        p_.setClipRect(area.adjusted(-1, -1, 1, 1));
        p_.setPen(QPen(series.colour, 2.2));
        p_.setBrush(Qt::NoBrush);
        p_.drawPath(path);
        p_.restore();
    }
};

// Has to add up to what draw lays out, including the 34 units above the first panel where the step
// labels go. Seven panels give 98 + 7 * 144 + 102 = 1208. A height changed in one place only would
// cut off the axis or leave a blank strip.
int height_for(std::size_t panels) {
    return TITLE_HEIGHT + 34 + static_cast<int>(panels) * (PANEL_HEIGHT + PANEL_GAP) +
           RHYTHM_HEIGHT + AXIS_HEIGHT + 12;
}

void draw(QPainter& p, const Course& course, const std::string& title,
          const std::vector<Panel>& panels, int height) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont font("DejaVu Sans");
    font.setPointSizeF(9);
    p.setFont(font);
    Painter painter(p, course, height);
    // The extra one counts the rhythm band, which is not among the panels.
    painter.title(title, static_cast<int>(panels.size()) + 1);
    const double first = TITLE_HEIGHT + 34;
    double top = first;
    for (const Panel& panel : panels) {
        painter.panel(panel, top);
        top += PANEL_HEIGHT + PANEL_GAP;
    }
    painter.rhythm(top);
    painter.time_axis(top + RHYTHM_HEIGHT, first);
    // Comes last so that the labels lie on top of the first panel's curves.
    painter.treatment_labels(first);
}

} // namespace

std::string write_plot(const Course& course, const std::string& title,
                       const std::filesystem::path& file) {
    const std::vector<Panel> panels = panels_of(course);
    const int height = height_for(panels.size());
    const std::string extension = file.extension().string();
    // Goes through UTF-16 so that a name with characters beyond ASCII reaches Qt unchanged on each
    // platform.
    const QString name = QString::fromStdU16String(file.u16string());
    if (extension == ".png" || extension == ".PNG") {
        QImage image(WIDTH, height, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, and draw does not paint a background.
        image.fill(Qt::white);
        {
            // The inner scope ends the painter before the image is saved.
            QPainter p(&image);
            draw(p, course, title, panels, height);
        }
        return image.save(name, "PNG") ? "" : "the image cannot be written there";
    }
    if (extension == ".svg" || extension == ".SVG") {
#ifdef TARNSIM_WITH_SVG
        QSvgGenerator svg;
        svg.setFileName(name);
        svg.setSize(QSize(WIDTH, height));
        svg.setViewBox(QRect(0, 0, WIDTH, height));
        svg.setTitle(text(title));
        QPainter p;
        // Fails when the file cannot be opened for writing, so the problem is reported before
        // anything is drawn.
        if (!p.begin(&svg)) {
            return "the drawing cannot be written there";
        }
        p.fillRect(QRect(0, 0, WIDTH, height), Qt::white);
        draw(p, course, title, panels, height);
        // Completes the SVG output while the generator still exists.
        p.end();
        return "";
#else
        return "this build has no SVG output (Qt Svg was not found); write a .png";
#endif
    }
    return "the plot's name must end in .png or .svg";
}

} // namespace tarn::check
