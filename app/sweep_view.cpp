/*
 * Keeps a ring of samples and draws it as a sweeping trace. push() writes a sample and notes the
 * changed stretch, flush() turns that stretch into repaint requests, and paintEvent() redraws the
 * samples under the requested area. Pushing alone repaints nothing, so several samples can share
 * one frame. x_of() and y_of() are the one mapping from sample to pixel, used for both requesting
 * and drawing.
 */
#include "app/sweep_view.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <limits>

namespace tarn {

namespace {

// NaN is unequal even to itself, so blanks must be tested with std::isnan() and not with ==.
constexpr float NOTHING = std::numeric_limits<float>::quiet_NaN();
constexpr double GAP_SECONDS = 0.15;
constexpr int SAMPLES_PER_SECOND = 250;

} // namespace

// `seconds` sets the ring's length for good: 6 s gives 1500 samples. It must give at least one,
// since push() takes positions modulo that length. The gap is 0.15 * 250 = 37.5, cut to 37
// samples.
SweepView::SweepView(const QString& caption, const QColor& colour, double low, double high,
                     double seconds, QWidget* parent)
    : QWidget(parent), caption_(caption), colour_(colour), low_(low), high_(high),
      samples_(static_cast<std::size_t>(seconds * SAMPLES_PER_SECOND), NOTHING),
      gap_(static_cast<std::size_t>(GAP_SECONDS * SAMPLES_PER_SECOND)) {
    // Every paint covers its area itself: nothing behind it needs drawing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumHeight(60);
}

void SweepView::push(float value) {
    const std::size_t n = samples_.size();
    samples_[write_] = value;
    // Blanking one sample per push is enough, as earlier pushes blanked the ones before it. With
    // 1500 samples, a gap of 37 and the pen at 1490, sample 27 is blanked.
    samples_[(write_ + gap_) % n] = NOTHING;
    if (dirty_count_ == 0) {
        dirty_from_ = write_;
    }
    // More pushes than the ring holds between two flushes simply mark the whole ring.
    dirty_count_ = std::min(dirty_count_ + 1, n);
    write_ = (write_ + 1) % n;
}

void SweepView::clear() {
    std::fill(samples_.begin(), samples_.end(), NOTHING);
    write_ = 0;
    // The full update() below covers anything still waiting for flush().
    dirty_count_ = 0;
    update();
}

void SweepView::set_range(double low, double high) {
    if (low != low_ || high != high_) {
        low_ = low;
        high_ = high;
        update();
    }
}

void SweepView::set_scale_marks(bool on) {
    scale_marks_ = on;
    update();
}

void SweepView::set_grid(bool on) {
    if (grid_ != on) {
        grid_ = on;
        update();
    }
}

std::size_t SweepView::drawn() const {
    return static_cast<std::size_t>(
        std::count_if(samples_.begin(), samples_.end(), [](float v) { return !std::isnan(v); }));
}

void SweepView::flush() {
    if (dirty_count_ == 0) {
        return;
    }
    // The new samples, the one before them (their line starts there) and the gap ahead.
    const std::size_t n = samples_.size();
    // Adding n before subtracting keeps the unsigned value from wrapping below zero: from position
    // 0 it gives n - 1.
    const std::size_t from = (dirty_from_ + n - 1) % n;
    // Ten new samples with a gap of 37 ask for 10 + 1 + 37 + 1 = 49 samples, at most the whole
    // ring.
    update_samples(from, std::min(n, dirty_count_ + 1 + gap_ + 1));
    dirty_count_ = 0;
}

void SweepView::update_samples(std::size_t from, std::size_t count) {
    const std::size_t n = samples_.size();
    // A stretch that runs past the end becomes two strips. In a ring of 1500, 49 samples from 1499
    // give one strip at the right edge and one of 48 at the left.
    const std::size_t first = std::min(count, n - from);
    const auto strip = [this](std::size_t a, std::size_t b) {
        // Two more pixels on either side take in the width of the pen and its smoothed edges,
        // which would otherwise leave traces behind.
        const int left = static_cast<int>(std::floor(x_of(a))) - 2;
        const int right = static_cast<int>(std::ceil(x_of(b))) + 2;
        update(QRect(left, 0, right - left, height()));
    };
    strip(from, from + first);
    if (first < count) {
        strip(0, count - first);
    }
}

double SweepView::x_of(std::size_t index) const {
    return static_cast<double>(index) * width() / static_cast<double>(samples_.size());
}

double SweepView::y_of(float value) const {
    const double margin = 0.08 * height();
    const double span = high_ - low_;
    // Values may overshoot the range by 5% of it and are then held, so a peak flattens inside the
    // 8% margin instead of leaving the view. At height 100 and range 0 to 100, value 50 lands at y
    // = 50 and 130 is held at 105, y = 3.8. high_ must be above low_, as the span divides.
    const double v =
        std::clamp(static_cast<double>(value), low_ - 0.05 * span, high_ + 0.05 * span);
    return margin + (high_ - v) / span * (height() - 2 * margin);
}

void SweepView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    update();
}

// Under the trace: the grid, the caption and, on the ECG, the 1 mV bar at the left edge
// and the paper speed the sweep stands for.
void SweepView::paint_background(QPainter& painter, const QRect& area) const {
    painter.fillRect(area, Qt::black);
    if (grid_ && grid_step_ > 0) {
        painter.setPen(QPen(QColor(60, 60, 60), 1));
        const double seconds = static_cast<double>(samples_.size()) / SAMPLES_PER_SECOND;
        const double pixels_per_line = width() * 0.2 / seconds;
        // Lines stand 0.2 s apart: 20 pixels in a 600 pixel view of 6 s. The test for at least one
        // pixel also ends the loop for a view of no width, where x would not advance.
        for (double x = 0; pixels_per_line >= 1 && x <= width(); x += pixels_per_line) {
            if (x >= area.left() - 1 && x <= area.right() + 1) {
                painter.drawLine(QPointF(x, 0), QPointF(x, height()));
            }
        }
        // Starts at the first multiple of the step inside the range: low -0.7 with step 0.5 starts
        // at -0.5.
        for (double v = std::ceil(low_ / grid_step_) * grid_step_; v <= high_; v += grid_step_) {
            const double y = y_of(static_cast<float>(v));
            painter.drawLine(QPointF(area.left(), y), QPointF(area.right() + 1, y));
        }
    }
    painter.setPen(colour_);
    painter.drawText(QRect(6, 2, width() / 4, height() / 4), Qt::AlignLeft | Qt::AlignTop,
                     caption_);
    if (scale_marks_) {
        const double base = y_of(0.0F);
        const double top = y_of(1.0F);
        const double x = 8;
        // The bar is as wide as 0.2 s of sweep, which is 5 mm at 25 mm/s, but at least 6 pixels.
        // Its height runs from value 0 to value 1, so the trace must be in millivolts.
        const double w = std::max(
            6.0, width() * 0.2 / (static_cast<double>(samples_.size()) / SAMPLES_PER_SECOND));
        painter.setPen(QPen(Qt::white, 1.5));
        painter.drawPolyline(
            QPolygonF({QPointF(x - 4, base), QPointF(x, base), QPointF(x, top), QPointF(x + w, top),
                       QPointF(x + w, base), QPointF(x + w + 4, base)}));
        painter.drawText(QPointF(x + w + 6, top + painter.fontMetrics().ascent() / 2.0), "1 mV");
        painter.drawText(QRect(6, 0, width() / 3, height() - 2), Qt::AlignLeft | Qt::AlignBottom,
                         "25 mm/s");
    }
}

void SweepView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect area = event->rect();
    paint_background(painter, area);
    const std::size_t n = samples_.size();
    const double per_pixel = static_cast<double>(n) / std::max(1, width());
    // One sample more on each side brings in the line segments that cross the edge of the area;
    // without them a partial repaint would cut the trace there.
    const auto first =
        static_cast<std::size_t>(std::max(0.0, std::floor(area.left() * per_pixel) - 1));
    const auto last =
        std::min(n - 1, static_cast<std::size_t>(std::ceil((area.right() + 1) * per_pixel) + 1));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour_, 2.0));
    QPolygonF run;
    const auto draw_run = [&painter, &run] {
        if (run.size() > 1) {
            painter.drawPolyline(run);
        }
        run.clear();
    };
    for (std::size_t i = first; i <= last; ++i) {
        // A blank ends the current run, so no line is drawn across the gap.
        if (std::isnan(samples_[i])) {
            draw_run();
        } else {
            run << QPointF(x_of(i), y_of(samples_[i]));
        }
    }
    draw_run();
}

} // namespace tarn
