#pragma once

#include "physiology/vital_state.h"

#include <QWidget>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tarn {

class TarnwickSimApp;

struct ReadoutRow {
    std::string name;
    std::string value;
    bool operator==(const ReadoutRow&) const = default;
};

// What the trainees' screens show: the monitor row's texts while its values are shown
// (nothing while hidden), and the Patient Monitor's boxes (nullopt while it is not open,
// empty while it is blank).
struct TraineesView {
    bool row_visible = false;
    std::vector<std::string> row;
    std::optional<std::vector<std::pair<std::string, std::string>>> patient_monitor;
};

// The instructor's own view: every vital of the state, whatever the trainees see (the
// monitor vitals first, then respiratory rate and temperature, then any other key), and
// two rows saying what the trainees see.
std::vector<ReadoutRow> readout_rows(const VitalState& state, const TraineesView& trainees);

// Draws readout rows as name and value, a value too long for the width cut with "…" and
// shown whole as the tooltip of its row.
class ReadoutView final : public QWidget {
public:
    explicit ReadoutView(QWidget* parent);
    void set_rows(std::vector<ReadoutRow> rows);
    const std::vector<ReadoutRow>& rows() const { return rows_; }
    // The value of row `index` as drawn at the present width.
    QString shown_value(std::size_t index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QFont value_font() const;
    int name_width() const;
    QRect value_rect(std::size_t index) const;

    std::vector<ReadoutRow> rows_;
};

// The panel's readout section: a titled box holding a ReadoutView named
// "instructorReadout".
QWidget* build_readout_section(QWidget* parent);

// Refreshes the readout of every open instructor panel from `state` and what the
// trainees' screens show now; the second form reads the state itself.
void refresh_instructor_readouts(const TarnwickSimApp& app, const VitalState& state);
void refresh_instructor_readouts(const TarnwickSimApp& app);

} // namespace tarn
