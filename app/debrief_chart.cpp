#include "app/debrief_chart.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <map>

namespace tarn {

namespace {

constexpr int PANEL_HEIGHT = 110;
constexpr int LEFT = 150;
constexpr int RIGHT = 20;
constexpr int TOP = 30;
constexpr int BOTTOM = 40;

QString vital_caption(const std::string& key) {
    static const std::map<std::string, QString> captions = {
        {"pulse", "Pulse /min"},          {"systolic", "Systolic mmHg"},
        {"diastolic", "Diastolic mmHg"},  {"spo2", "SpO2 %"},
        {"etco2", "ETCO2 mmHg"},          {"bgl", "Glucose mg/dL"},
        {"resp_rate", "Resp. rate /min"}, {"temperature", QString::fromUtf8("Temp. \u00b0F")},
    };
    auto it = captions.find(key);
    return it != captions.end() ? it->second : QString::fromStdString(key);
}

struct Scale {
    double seconds;
    int left;
    int width;
    int x(double at) const { return left + static_cast<int>(std::lround(at / seconds * width)); }
};

void draw_panel(QPainter& painter, const std::string& name, const VitalSeries& series,
                const Scale& scale, int top) {
    double low = series.front().second;
    double high = low;
    for (const auto& point : series) {
        low = std::min(low, point.second);
        high = std::max(high, point.second);
    }
    const double span = high > low ? high - low : 1.0;
    const int bottom = top + PANEL_HEIGHT - 20;
    auto y = [&](double value) {
        return bottom - static_cast<int>(std::lround((value - low) / span * (PANEL_HEIGHT - 40)));
    };
    painter.setPen(QColor(200, 200, 200));
    painter.drawRect(scale.left, top, scale.width, PANEL_HEIGHT - 10);
    painter.setPen(Qt::black);
    painter.drawText(QRect(10, top, LEFT - 20, PANEL_HEIGHT - 10), Qt::AlignLeft | Qt::AlignVCenter,
                     vital_caption(name));
    painter.drawText(QRect(10, top, LEFT - 20, 20), Qt::AlignRight, QString::number(high, 'g', 4));
    painter.drawText(QRect(10, bottom - 15, LEFT - 20, 20), Qt::AlignRight,
                     QString::number(low, 'g', 4));
    painter.setPen(QPen(QColor(20, 90, 160), 2));
    QPoint previous(scale.x(series.front().first), y(series.front().second));
    for (std::size_t i = 1; i <= series.size(); ++i) {
        const bool last = i == series.size();
        const double until = last ? scale.seconds : series[i].first;
        const QPoint level(scale.x(until), previous.y());
        painter.drawLine(previous, level);
        if (!last) {
            const QPoint next(level.x(), y(series[i].second));
            painter.drawLine(level, next);
            previous = next;
        }
    }
}

void draw_marks(QPainter& painter, const DebriefSummary& summary, const Scale& scale, int bottom) {
    painter.setPen(QPen(QColor(150, 150, 150), 1, Qt::DashLine));
    for (double at : summary.progression_steps) {
        painter.drawLine(scale.x(at), TOP, scale.x(at), bottom);
    }
    for (const TimedIntervention& given : summary.interventions) {
        const QColor colour = given.wrong.empty() ? QColor(0, 90, 200) : QColor(200, 0, 0);
        painter.setPen(QPen(colour, 1));
        painter.drawLine(scale.x(given.seconds), TOP, scale.x(given.seconds), bottom);
        painter.save();
        painter.translate(scale.x(given.seconds) + 3, TOP + 2);
        painter.rotate(90);
        painter.drawText(0, 0,
                         QString::fromStdString(given.label.empty() ? given.id : given.label));
        painter.restore();
    }
}

void draw_time_axis(QPainter& painter, const Scale& scale, int bottom) {
    painter.setPen(Qt::black);
    const double minutes = scale.seconds / 60.0;
    const int step = minutes <= 10 ? 1 : minutes <= 30 ? 5 : 10;
    for (int minute = 0; minute <= static_cast<int>(minutes); minute += step) {
        const int x = scale.x(minute * 60.0);
        painter.drawLine(x, bottom, x, bottom + 5);
        painter.drawText(QRect(x - 20, bottom + 6, 40, 16), Qt::AlignHCenter,
                         QString::number(minute));
    }
    painter.drawText(QRect(scale.left, bottom + 20, scale.width, 18), Qt::AlignHCenter,
                     "minutes since Start");
}

} // namespace

QImage vitals_chart(const DebriefSummary& summary, int width) {
    const int panels = static_cast<int>(summary.vitals.size());
    QImage image(width, TOP + std::max(panels, 1) * PANEL_HEIGHT + BOTTOM, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const Scale scale{std::max(summary.duration_seconds, 60.0), LEFT, width - LEFT - RIGHT};
    int top = TOP;
    for (const auto& [name, series] : summary.vitals) {
        if (!series.empty()) {
            draw_panel(painter, name, series, scale, top);
        }
        top += PANEL_HEIGHT;
    }
    draw_marks(painter, summary, scale, top - 10);
    draw_time_axis(painter, scale, top - 10);
    return image;
}

} // namespace tarn
