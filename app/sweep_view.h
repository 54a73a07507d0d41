#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <cstddef>
#include <vector>

class QPainter;

namespace tarn {

// One trace of the patient monitor, drawn as a monitor sweeps: new samples overwrite the
// old ones from left to right, with a short gap ahead of the pen. Only the strip that
// changed since the last frame is repainted.
class SweepView final : public QWidget {
public:
    SweepView(const QString& caption, const QColor& colour, double low, double high, double seconds,
              QWidget* parent);

    void push(float value);
    void clear();
    void set_range(double low, double high);
    // The ECG's scale: a 1 mV calibration bar and the sweep speed.
    void set_scale_marks(bool on);
    // Gridlines every `step` of the trace's values and every 0.2 s, drawn while on.
    void set_grid_step(double step) { grid_step_ = step; }
    void set_grid(bool on);
    bool grid() const { return grid_; }
    // Asks for the repaint of what changed since the last call.
    void flush();
    std::size_t capacity() const { return samples_.size(); }
    // How many of the shown samples hold a value (the rest is blank).
    std::size_t drawn() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    double x_of(std::size_t index) const;
    double y_of(float value) const;
    void update_samples(std::size_t from, std::size_t count);
    void paint_background(QPainter& painter, const QRect& area) const;

    QString caption_;
    QColor colour_;
    double low_;
    double high_;
    std::vector<float> samples_; // NaN: nothing drawn there
    std::size_t write_ = 0;
    std::size_t gap_;
    std::size_t dirty_from_ = 0;
    std::size_t dirty_count_ = 0;
    bool scale_marks_ = false;
    bool grid_ = false;
    double grid_step_ = 0;
};

} // namespace tarn
