#include "app/debrief_chart.h"

#include "debrief/chart_vitals.h"

#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cmath>

namespace tarn {

namespace {

constexpr int PANEL_HEIGHT = 110;
constexpr int LEFT = 150;
constexpr int RIGHT = 20;
constexpr int TOP = 30;
constexpr int BOTTOM = 40;
constexpr int MAX_AXIS_LABELS = 11;
constexpr int LABEL_GAP = 12; // pixels between two interventions' labels
constexpr int MARK_GAP = 4;   // pixels between two of the course's steps

// Where `value` lies between `low` and `low + span`, held to [0, 1]: a value from a damaged
// record lands on the edge instead of far outside the picture.
double held_fraction(double value, double low, double span) {
    const double fraction = (value - low) / span;
    return std::isnan(fraction) ? 0.0 : std::clamp(fraction, 0.0, 1.0);
}

struct Scale {
    double seconds;
    int left;
    int width;
    int x(double at) const {
        return left + static_cast<int>(std::lround(held_fraction(at, 0, seconds) * width));
    }
};

struct Range {
    double low;
    double high;
};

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
        add({x, points.back().y()});
        add({x, y(series[i].second)});
    }
    add({scale.x(scale.seconds), points.back().y()});
    return points;
}

// Steps are level or upright, so each is a filled bar two pixels thick: much cheaper than
// stroking the whole line as one path, whose cost grows with how often it doubles back.
void draw_steps(QPainter& painter, const QPolygon& points, const QColor& colour) {
    for (qsizetype i = 1; i < points.size(); ++i) {
        const QPoint from = points[i - 1];
        const QPoint to = points[i];
        painter.fillRect(QRect(QPoint(std::min(from.x(), to.x()), std::min(from.y(), to.y())),
                               QPoint(std::max(from.x(), to.x()), std::max(from.y(), to.y())))
                             .adjusted(0, 0, 1, 1),
                         colour);
    }
}

void draw_panel(QPainter& painter, const ChartPanel& shown,
                const std::vector<const VitalSeries*>& drawn, const Scale& scale, int top) {
    Range range = range_of(drawn);
    const bool celsius = shown.keys[0] == "temperature" && range.high < CELSIUS_BELOW;
    const ChartPanel& panel = celsius ? CELSIUS_PANEL : shown;
    range = {std::min(range.low, panel.low), std::max(range.high, panel.high)};
    const double span = range.high > range.low ? range.high - range.low : 1.0;
    const int bottom = top + PANEL_HEIGHT - 20;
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

// A few lines at most however many marks fall close together: a course that steps every
// second would grey the whole chart.
void draw_marks(QPainter& painter, const DebriefSummary& summary, const Scale& scale, int bottom) {
    painter.setRenderHint(QPainter::Antialiasing, false); // upright lines only
    painter.setPen(QPen(QColor(150, 150, 150), 1, Qt::DashLine));
    int last_x = -MARK_GAP;
    for (double at : summary.progression_steps) {
        if (const int x = scale.x(at); x < last_x || x >= last_x + MARK_GAP) {
            painter.drawLine(x, TOP, x, bottom);
            last_x = x;
        }
    }
    last_x = -1;
    int last_label_x = -LABEL_GAP;
    for (const TimedIntervention& given : summary.interventions) {
        const int x = scale.x(given.seconds);
        if (x == last_x && x < last_label_x + LABEL_GAP) {
            continue;
        }
        const QColor colour = given.wrong.empty() ? QColor(0, 90, 200) : QColor(200, 0, 0);
        painter.setPen(QPen(colour, 1));
        painter.drawLine(x, TOP, x, bottom);
        last_x = x;
        if (x < last_label_x + LABEL_GAP) {
            continue;
        }
        last_label_x = x;
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.translate(x + 3, TOP + 2);
        painter.rotate(90);
        painter.drawText(0, 0,
                         QString::fromStdString(given.label.empty() ? given.id : given.label));
        painter.restore();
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

std::vector<double> time_axis_minutes(double seconds) {
    const double minutes = std::isfinite(seconds) && seconds > 0 ? seconds / 60.0 : 0.0;
    double step = 1;
    for (double magnitude = 1; minutes / step >= MAX_AXIS_LABELS; magnitude *= 10) {
        for (double factor : {1.0, 2.0, 5.0}) {
            step = factor * magnitude;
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

QImage vitals_chart(const DebriefSummary& summary, int width) {
    std::vector<std::pair<const ChartPanel*, std::vector<const VitalSeries*>>> panels;
    for (const ChartPanel& panel : CHART_PANELS) {
        std::vector<const VitalSeries*> drawn;
        for (std::string_view key : panel.keys) {
            auto series = summary.vitals.find(std::string(key));
            if (series != summary.vitals.end() && !series->second.empty()) {
                drawn.push_back(&series->second);
            }
        }
        if (!drawn.empty()) {
            panels.emplace_back(&panel, std::move(drawn));
        }
    }
    const int count = static_cast<int>(panels.size());
    QImage image(width, TOP + std::max(count, 1) * PANEL_HEIGHT + BOTTOM, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const double duration =
        std::isfinite(summary.duration_seconds) ? summary.duration_seconds : 0.0;
    const Scale scale{std::max(duration, 60.0), LEFT, width - LEFT - RIGHT};
    int top = TOP;
    for (const auto& [panel, drawn] : panels) {
        draw_panel(painter, *panel, drawn, scale, top);
        top += PANEL_HEIGHT;
    }
    const int bottom = TOP + std::max(count, 1) * PANEL_HEIGHT - 10;
    draw_marks(painter, summary, scale, bottom);
    draw_time_axis(painter, scale, bottom);
    return image;
}

} // namespace tarn
