#pragma once

#include "monitor/twelve_lead.h"

#include <QWidget>

namespace tarn {

// A 12-lead print on ECG paper: a grid of 1 mm and 5 mm squares, 25 mm/s and 10 mm/mV, a
// calibration pulse at the start of each row, the leads in the standard three rows of four
// and a lead II rhythm strip below, the rate, the rhythm and the ST changes at the head.
// The paper is scaled to the widget; the millimetres are the print's own.
class TwelveLeadView final : public QWidget {
public:
    explicit TwelveLeadView(QWidget* parent);

    void show_print(TwelveLead print);
    const TwelveLead& print() const { return print_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TwelveLead print_;
};

// The Patient Monitor's window for the print.
class TwelveLeadWindow final : public QWidget {
public:
    explicit TwelveLeadWindow(QWidget* parent);

    void show_print(TwelveLead print);
    const TwelveLeadView& view() const { return *view_; }

private:
    TwelveLeadView* view_;
};

} // namespace tarn
