/*
 * Draws a session's vital signs as stacked panels over one time axis, with numbered marks for
 * interventions and course steps and a legend that explains the numbers. vitals_chart() collects
 * the series that hold data, has chart_layout() place the marks, sizes the image from both and
 * then paints panels, marks, axis and legend. Times become pixels through Scale, built from the
 * same summary and width for layout and painting, so that curves, marks and axis line up.
 */
#include "app/debrief_chart.h"

#include "debrief/chart_vitals.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>

namespace tarn {

namespace {

constexpr int PANEL_HEIGHT = 110;
constexpr int LEFT = 150;
constexpr int RIGHT = 20;
constexpr int TOP = 30;     // the least room above the panels
constexpr int BAND_TOP = 6; // where the numbers of the marks begin
constexpr int BOTTOM = 40;
// Counts the label at zero: time_axis_minutes() keeps the steps below 11, which gives labels 0 to
// 10 at most.
constexpr int MAX_AXIS_LABELS = 11;
constexpr int BOX_GAP = 3;         // pixels between two numbers in a row
constexpr int MAX_BAND_ROWS = 6;   // beyond them a number moves along its row instead
constexpr int COURSE_MERGE = 24;   // course steps closer than this share a number
constexpr int LEGEND_COLUMN = 440; // the least width of a legend column: two on the page
constexpr int LEGEND_LINE = 17;

// Used both to measure the number boxes and to paint them. The size is in pixels because the whole
// layout is.
QFont chart_font() {
    QFont font;
    font.setPixelSize(12);
    return font;
}

QColor mark_colour(ChartLabel::Kind kind) {
    switch (kind) {
    case ChartLabel::Kind::Intervention:
        return {0, 90, 200};
    case ChartLabel::Kind::Wrong:
        return {200, 0, 0};
    case ChartLabel::Kind::Course:
        break;
    }
    return {110, 110, 110};
}

// "0:45", "1:02:10"; a time no one can read is not written out.
QString clock_text(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0) {
        seconds = 0;
    }
    // The cap also keeps the conversion to an integer below within range.
    if (seconds >= 100.0 * 3600) {
        return "--:--";
    }
    // 3730 seconds give h = 1, m = 62 % 60 = 2 and sec = 10, so "1:02:10". Minutes are padded to
    // two digits only when hours stand before them.
    const auto whole = static_cast<std::int64_t>(seconds);
    const auto h = whole / 3600;
    const auto m = whole / 60 % 60;
    const auto sec = whole % 60;
    const QString mm_ss =
        QString("%1:%2")
            .arg(h > 0 ? QString("%1").arg(m, 2, 10, QChar('0')) : QString::number(m))
            .arg(sec, 2, 10, QChar('0'));
    return h > 0 ? QString::number(h) + ":" + mm_ss : mm_ss;
}

struct Mark {
    double seconds;
    ChartLabel::Kind kind;
    QString text;
};

// Where `value` lies between `low` and `low + span`, held to [0, 1]: a value from a damaged
// record lands on the edge instead of far outside the picture.
double held_fraction(double value, double low, double span) {
    const double fraction = (value - low) / span;
    // std::clamp would let NaN through and lround() has no defined result for it, so NaN goes to
    // the low edge. Infinities are clamped like other values.
    return std::isnan(fraction) ? 0.0 : std::clamp(fraction, 0.0, 1.0);
}

// Maps seconds since the start to a pixel column. In a picture 900 wide the plot is 900 - 150 - 20
// = 730 wide, so 300 s of a 600 s session falls on 150 + 365 = 515.
struct Scale {
    double seconds;
    int left;
    int width;
    int x(double at) const {
        return left + static_cast<int>(std::lround(held_fraction(at, 0, seconds) * width));
    }
};

Scale scale_of(const DebriefSummary& summary, int width) {
    const double duration =
        std::isfinite(summary.duration_seconds) ? summary.duration_seconds : 0.0;
    // At least one minute is shown, so Scale never divides by zero, even for an empty session or a
    // duration that is not finite.
    return {std::max(duration, 60.0), LEFT, width - LEFT - RIGHT};
}

// The course's own steps and stages as one list in time order, steps too close to tell
// apart on the chart made one.
std::vector<Mark> course_marks(const DebriefSummary& summary, const Scale& scale) {
    struct Step {
        double seconds;
        QString stage; // empty: a step of the course
    };
    std::vector<Step> steps;
    for (double at : summary.progression_steps) {
        steps.push_back({at, {}});
    }
    for (const TimedLine& stage : summary.stages_entered) {
        steps.push_back({stage.seconds, QString::fromStdString(stage.text)});
    }
    // Sorted by pixel and not by seconds: a NaN time would break the ordering that the sort relies
    // on, while x() always yields a comparable integer. Being stable, the sort leaves plain steps
    // before stages on the same pixel.
    std::stable_sort(steps.begin(), steps.end(), [&](const Step& a, const Step& b) {
        return scale.x(a.seconds) < scale.x(b.seconds);
    });
    std::vector<Mark> marks;
    int group_x = 0;
    int plain = 0;
    QStringList stages;
    // Writes the text of the finished group into the last mark. The first call finds nothing
    // gathered and must return early, since there is no last mark yet.
    auto close_group = [&] {
        if (plain == 0 && stages.isEmpty()) {
            return;
        }
        // Two plain steps and a stage named "B" give "Stage B; Course steps (2)".
        QStringList parts;
        if (!stages.isEmpty()) {
            parts << "Stage " + stages.join(", ");
        }
        if (plain > 0) {
            parts << (plain == 1 ? QString("Course step")
                                 : QString("Course steps (%1)").arg(plain));
        }
        marks.back().text = parts.join("; ");
        plain = 0;
        stages.clear();
    };
    for (const Step& step : steps) {
        const int x = scale.x(step.seconds);
        // The distance is taken from the first step of the group, not from the previous one, so a
        // long dense run cannot shrink into a single mark. Steps at 200, 210, 223 and 230 make two
        // groups: 230 is past 200 + 24 and starts the second.
        if (marks.empty() || x >= group_x + COURSE_MERGE) {
            close_group();
            marks.push_back({step.seconds, ChartLabel::Kind::Course, {}});
            group_x = x;
        }
        if (step.stage.isEmpty()) {
            ++plain;
        } else if (!stages.contains(step.stage)) {
            stages << step.stage;
        }
    }
    close_group();
    return marks;
}

QString intervention_text(const TimedIntervention& given) {
    QString text = QString::fromStdString(given.label.empty() ? given.id : given.label);
    // The tally appears only when both numbers are positive.
    if (given.of > 0 && given.count > 0) {
        text += QString(" (%1 of %2)").arg(given.count).arg(given.of);
    }
    if (!given.wrong.empty()) {
        text += " - wrong for this patient";
    }
    return text;
}

int legend_columns(int width) {
    // Never less than 1, since callers divide by it. A width of 900 gives 880 / 440 = 2 columns.
    return std::max(1, (width - 20) / LEGEND_COLUMN);
}

int legend_height(std::size_t entries, int width) {
    if (entries == 0) {
        return 0;
    }
    const auto columns = static_cast<std::size_t>(legend_columns(width));
    // Rounds the rows up: 5 entries in 2 columns take 3 rows, 3 * 17 + 10 = 61 pixels.
    // draw_legend() must use the same rounding or its last row would leave the picture.
    return static_cast<int>((entries + columns - 1) / columns) * LEGEND_LINE + 10;
}

struct Range {
    double low;
    double high;
};

// Needs at least one series and no empty ones, as front() is read unchecked; vitals_chart() passes
// only such lists.
Range range_of(const std::vector<const VitalSeries*>& drawn) {
    Range range{drawn.front()->front().second, drawn.front()->front().second};
    for (const VitalSeries* series : drawn) {
        for (const auto& point : *series) {
            range.low = std::min(range.low, point.second);
            range.high = std::max(range.high, point.second);
        }
    }
    return range;
}

// The series as steps: each value held until the next, the last until the end. The values
// that fall on one pixel column are drawn as one stroke from the first through the lowest
// and highest to the last, so that the line costs the picture's width, not the session's
// length.
QPolygon steps(const VitalSeries& series, const Scale& scale, const auto& y) {
    QPolygon points;
    int column_start = 0; // the first point of the current column
    // Adds a point, or folds it into the current pixel column. A repeated point is dropped.
    auto add = [&](QPoint point) {
        if (!points.isEmpty() && points.back() == point) {
            return;
        }
        if (points.isEmpty() || points.back().x() != point.x()) {
            column_start = static_cast<int>(points.size());
            points.append(point);
            return;
        }
        // first, lowest, highest, last: four points a column at most
        const int first = points[column_start].y();
        int low = first;
        int high = first;
        for (qsizetype i = column_start; i < points.size(); ++i) {
            low = std::min(low, points[i].y());
            high = std::max(high, points[i].y());
        }
        low = std::min(low, point.y());
        high = std::max(high, point.y());
        // The column is rebuilt from its first value, its extremes and the new point. Heights 50,
        // 80, 20, 60 arriving in one column end as 50, 20, 80, 60, and further values keep it at
        // four points or fewer. The first height has to be read before this line discards it.
        points.resize(column_start);
        for (int value : {first, low, high, point.y()}) {
            if (points.size() == column_start || points.back().y() != value) {
                points.append({point.x(), value});
            }
        }
    };
    add({scale.x(series.front().first), y(series.front().second)});
    for (std::size_t i = 1; i < series.size(); ++i) {
        const int x = scale.x(series[i].first);
        // The old level is carried to the new time before the value changes, so lines are only
        // level or upright, as draw_steps() requires. From (100, 50) to (120, 30) the line passes
        // through (120, 50).
        add({x, points.back().y()});
        add({x, y(series[i].second)});
    }
    // The last value runs on to the end of the axis, which for a session shorter than a minute
    // lies past the session's end.
    add({scale.x(scale.seconds), points.back().y()});
    return points;
}

// Steps are level or upright, so each is a filled bar two pixels thick: much cheaper than
// stroking the whole line as one path, whose cost grows with how often it doubles back.
void draw_steps(QPainter& painter, const QPolygon& points, const QColor& colour) {
    for (qsizetype i = 1; i < points.size(); ++i) {
        const QPoint from = points[i - 1];
        const QPoint to = points[i];
        // The corners are sorted because a line may run up or down. A QRect built from two corners
        // includes both, so the extra pixel each way makes the bar two thick: (100, 50) to (120,
        // 50) fills 22 x 2 pixels.
        painter.fillRect(QRect(QPoint(std::min(from.x(), to.x()), std::min(from.y(), to.y())),
                               QPoint(std::max(from.x(), to.x()), std::max(from.y(), to.y())))
                             .adjusted(0, 0, 1, 1),
                         colour);
    }
}

void draw_panel(QPainter& painter, const ChartPanel& shown,
                const std::vector<const VitalSeries*>& drawn, const Scale& scale, int top) {
    Range range = range_of(drawn);
    // The scale is judged from the recorded values alone, so this has to come before the range is
    // widened by the panel's own limits.
    const bool celsius = shown.keys[0] == "temperature" && range.high < CELSIUS_BELOW;
    const ChartPanel& panel = celsius ? CELSIUS_PANEL : shown;
    // The panel's limits are the least range shown; values outside them stretch it instead of
    // being cut off.
    range = {std::min(range.low, panel.low), std::max(range.high, panel.high)};
    // Guards the division in held_fraction() against a range without height.
    const double span = range.high > range.low ? range.high - range.low : 1.0;
    const int bottom = top + PANEL_HEIGHT - 20;
    // Pixels grow downwards, so higher values are subtracted from the bottom. With top = 30 the
    // lowest value sits at 120 and the highest at 120 - 70 = 50, which leaves room inside the
    // frame, drawn from 30 to 130.
    auto y = [&](double value) {
        return bottom - static_cast<int>(std::lround(held_fraction(value, range.low, span) *
                                                     (PANEL_HEIGHT - 40)));
    };
    painter.setPen(QColor(200, 200, 200));
    painter.drawRect(scale.left, top, scale.width, PANEL_HEIGHT - 10);
    painter.setPen(Qt::black);
    painter.drawText(
        QRect(10, top, LEFT - 20, PANEL_HEIGHT - 10), Qt::AlignLeft | Qt::AlignVCenter,
        QString::fromUtf8(panel.caption.data(), static_cast<qsizetype>(panel.caption.size())));
    painter.drawText(QRect(10, top, LEFT - 20, 20), Qt::AlignRight,
                     QString::number(range.high, 'g', 4));
    painter.drawText(QRect(10, bottom - 15, LEFT - 20, 20), Qt::AlignRight,
                     QString::number(range.low, 'g', 4));
    const QColor colours[] = {QColor(20, 90, 160), QColor(90, 150, 210)};
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        draw_steps(painter, steps(*drawn[i], scale, y), colours[i % 2]);
    }
}

// Runs after the panels so that the marks lie over the curves. For each mark the upright and the
// pointer are drawn first, then the box.
void draw_marks(QPainter& painter, const ChartLayout& layout, int bottom) {
    painter.setRenderHint(QPainter::Antialiasing, false); // upright lines only
    for (const ChartLabel& label : layout.labels) {
        const QColor colour = mark_colour(label.kind);
        painter.setPen(
            QPen(colour, 1, label.kind == ChartLabel::Kind::Course ? Qt::DashLine : Qt::SolidLine));
        painter.drawLine(label.x, layout.panels_top, label.x, bottom);
        painter.setPen(QPen(colour, 1));
        // A number moved off its time points back to it.
        painter.drawLine(label.box.center().x(), label.box.bottom() + 1, label.x,
                         layout.panels_top);
        // The white fill hides pointers drawn earlier, from boxes in higher rows, that cross this
        // one and would make the number hard to read.
        painter.fillRect(label.box, Qt::white);
        // drawRect() with a one-pixel pen draws one pixel beyond the rectangle on the right and
        // bottom, hence the adjustment.
        painter.drawRect(label.box.adjusted(0, 0, -1, -1));
        painter.drawText(label.box, Qt::AlignCenter, QString::number(label.number));
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
}

void draw_legend(QPainter& painter, const ChartLayout& layout, int top, int width) {
    const int columns = legend_columns(width);
    // Rounded up as in legend_height(). With no labels this is 0, but the loop that divides by it
    // then does not run.
    const std::size_t rows = (layout.labels.size() + static_cast<std::size_t>(columns) - 1) /
                             static_cast<std::size_t>(columns);
    const int column_width = (width - 20) / columns;
    const QFontMetrics metrics(painter.font());
    const int number_width = metrics.horizontalAdvance("0000");
    for (std::size_t i = 0; i < layout.labels.size(); ++i) {
        const ChartLabel& label = layout.labels[i];
        // Entries fill one column downwards before the next: of 5 labels in 3 rows, 1 to 3 stand
        // on the left and 4 and 5 on the right.
        const int x = 10 + static_cast<int>(i / rows) * column_width;
        const int y = top + static_cast<int>(i % rows) * LEGEND_LINE;
        painter.setPen(mark_colour(label.kind));
        painter.drawText(QRect(x, y, number_width, LEGEND_LINE), Qt::AlignRight | Qt::AlignVCenter,
                         QString::number(label.number));
        painter.setPen(Qt::black);
        const QRect text(x + number_width + 6, y, column_width - number_width - 12, LEGEND_LINE);
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(label.legend, Qt::ElideRight, text.width()));
    }
}

void draw_time_axis(QPainter& painter, const Scale& scale, int bottom) {
    painter.setPen(Qt::black);
    for (double minute : time_axis_minutes(scale.seconds)) {
        const int x = scale.x(minute * 60.0);
        painter.drawLine(x, bottom, x, bottom + 5);
        painter.drawText(QRect(x - 30, bottom + 6, 60, 16), Qt::AlignHCenter,
                         QString::number(minute, 'g', 6));
    }
    painter.drawText(QRect(scale.left, bottom + 20, scale.width, 18), Qt::AlignHCenter,
                     "minutes since Start");
}

} // namespace

// Finds the smallest step of 1, 2, 5, 10, 20, 50 and so on that keeps the labels few enough. For
// 45 minutes steps 1 and 2 give 45 and 22.5, both too many; step 5 gives 9, so the labels run 0,
// 5, up to 45.
std::vector<double> time_axis_minutes(double seconds) {
    const double minutes = std::isfinite(seconds) && seconds > 0 ? seconds / 60.0 : 0.0;
    double step = 1;
    for (double magnitude = 1; minutes / step >= MAX_AXIS_LABELS; magnitude *= 10) {
        for (double factor : {1.0, 2.0, 5.0}) {
            step = factor * magnitude;
            // Leaves only the inner loop; the outer condition makes the same test and then ends
            // the search.
            if (minutes / step < MAX_AXIS_LABELS) {
                break;
            }
        }
    }
    std::vector<double> labels;
    for (int i = 0; i <= MAX_AXIS_LABELS && i * step <= minutes; ++i) {
        labels.push_back(i * step);
    }
    return labels;
}

ChartLayout chart_layout(const DebriefSummary& summary, int width) {
    const Scale scale = scale_of(summary, width);
    std::vector<Mark> marks = course_marks(summary, scale);
    for (const TimedIntervention& given : summary.interventions) {
        marks.push_back(
            {given.seconds,
             given.wrong.empty() ? ChartLabel::Kind::Intervention : ChartLabel::Kind::Wrong,
             intervention_text(given)});
    }
    // Sorting by pixel makes the numbers rise from left to right. On the same pixel course marks
    // stay ahead of interventions, having been added first.
    std::stable_sort(marks.begin(), marks.end(), [&](const Mark& a, const Mark& b) {
        return scale.x(a.seconds) < scale.x(b.seconds);
    });
    const QFontMetrics metrics(chart_font());
    const int height = metrics.height() + 2;
    const int right_edge = scale.left + scale.width;
    std::vector<int> row_ends; // the right edge of the last box of each row
    ChartLayout layout;
    for (std::size_t i = 0; i < marks.size(); ++i) {
        ChartLabel label;
        label.number = static_cast<int>(i) + 1;
        label.kind = marks[i].kind;
        label.x = scale.x(marks[i].seconds);
        label.legend = QString("%1  %2").arg(clock_text(marks[i].seconds), marks[i].text);
        const int box_width = metrics.horizontalAdvance(QString::number(label.number)) + 8;
        // Centres the box on its time but holds it within the plot. The inner max keeps the upper
        // bound from falling below the lower one in a very narrow picture, which std::clamp does
        // not allow.
        const int left = std::clamp(label.x - box_width / 2, scale.left,
                                    std::max(scale.left, right_edge - box_width));
        std::size_t row = 0;
        // Takes the topmost row whose last box ends far enough to the left. With a row ending at
        // 200, a box starting at 203 fits and one at 202 goes on to the next row. Ending at size()
        // means that no row was free.
        while (row < row_ends.size() && row_ends[row] + BOX_GAP > left) {
            ++row;
        }
        int placed = left;
        if (row == row_ends.size() && row_ends.size() >= MAX_BAND_ROWS) {
            // Every row taken here: the row that ends first, past its last box, unless that
            // runs off the picture.
            const auto first_free = std::min_element(row_ends.begin(), row_ends.end());
            // Measured against the whole picture, so a moved box may reach into the right margin.
            // If even that is too narrow, `row` stays past the end and a further row is opened
            // despite MAX_BAND_ROWS.
            if (*first_free + BOX_GAP + box_width <= width) {
                row = static_cast<std::size_t>(std::distance(row_ends.begin(), first_free));
                placed = *first_free + BOX_GAP;
            }
        }
        if (row == row_ends.size()) {
            row_ends.push_back(0);
        }
        label.box =
            QRect(placed, BAND_TOP + static_cast<int>(row) * (height + BOX_GAP), box_width, height);
        // QRect::right() is the last pixel inside the box, so one is added: a box at 200 that is
        // 22 wide ends at 222.
        row_ends[row] = label.box.right() + 1;
        layout.labels.push_back(std::move(label));
    }
    const int rows = static_cast<int>(row_ends.size());
    // The panels move down as rows are added, with 8 pixels left for the pointers. For boxes 16
    // high, two rows give 6 + 2 * 19 + 8 = 52.
    layout.panels_top = std::max(TOP, BAND_TOP + rows * (height + BOX_GAP) + 8);
    return layout;
}

QImage vitals_chart(const DebriefSummary& summary, int width) {
    // Holds pointers into `summary` and CHART_PANELS, not copies; both outlive this call.
    std::vector<std::pair<const ChartPanel*, std::vector<const VitalSeries*>>> panels;
    for (const ChartPanel& panel : CHART_PANELS) {
        std::vector<const VitalSeries*> drawn;
        for (std::string_view key : panel.keys) {
            auto series = summary.vitals.find(std::string(key));
            // Missing and empty series are left out here because range_of() and steps() read the
            // first value without asking.
            if (series != summary.vitals.end() && !series->second.empty()) {
                drawn.push_back(&series->second);
            }
        }
        if (!drawn.empty()) {
            panels.emplace_back(&panel, std::move(drawn));
        }
    }
    const int count = static_cast<int>(panels.size());
    const ChartLayout layout = chart_layout(summary, width);
    // With no series at all, the height of one panel is still kept so that marks and axis have a
    // place.
    const int panels_bottom = layout.panels_top + std::max(count, 1) * PANEL_HEIGHT;
    // Two panels starting at 52 with 5 marks at width 900 need 52 + 220 + 40 + 61 = 373 pixels.
    QImage image(width, panels_bottom + BOTTOM + legend_height(layout.labels.size(), width),
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Must be the font chart_layout() measured with, or the numbers would not fit their boxes.
    painter.setFont(chart_font());
    painter.setRenderHint(QPainter::Antialiasing);
    const Scale scale = scale_of(summary, width);
    int top = layout.panels_top;
    for (const auto& [panel, drawn] : panels) {
        draw_panel(painter, *panel, drawn, scale, top);
        top += PANEL_HEIGHT;
    }
    // The lower frame line of the last panel, where the marks end and the axis ticks begin.
    const int bottom = panels_bottom - 10;
    draw_marks(painter, layout, bottom);
    draw_time_axis(painter, scale, bottom);
    draw_legend(painter, layout, panels_bottom + BOTTOM, width);
    return image;
}

} // namespace tarn
