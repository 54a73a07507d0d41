/*
 * Draws a 12-lead print on scaled ECG paper and hosts it in a window of its own. The window only
 * passes a print on to its view, which keeps it and asks for a repaint. Painting then works
 * everything out afresh from the widget's size and the stored print: first the scale in pixels per
 * millimetre, then the head text, the grid and the traces. Positions on the paper are reckoned in
 * millimetres and multiplied by that scale, so resizing needs no other bookkeeping.
 */
#include "app/twelve_lead_view.h"

#include "app/window_geometry.h"
#include "monitor/trace_generator.h"

#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace tarn {

namespace {

constexpr double MM_PER_SECOND = 25.0;
constexpr double MM_PER_MV = 10.0;
constexpr double CALIBRATION_MM = 8.0; // room for the 1 mV pulse before each row
constexpr double STRIP_MM = TWELVE_LEAD_SECONDS * MM_PER_SECOND;
constexpr double PAPER_WIDTH_MM = CALIBRATION_MM + STRIP_MM;
constexpr double ROW_MM = 30.0;
// Leaves 18 mm (1.8 mV) above the baseline and 12 mm (1.2 mV) below it before a trace enters the
// neighbouring row.
constexpr double BASELINE_MM = 18.0; // from the top of a row: more room above than below
constexpr int ROWS = 4;
constexpr double PAPER_HEIGHT_MM = ROWS * ROW_MM;
constexpr int HEAD_LINES = 2;

const QColor PAPER(255, 246, 242);
const QColor MINOR(246, 200, 200);
const QColor MAJOR(226, 120, 120);

// An empty rhythm stands for no patient. Returning early for it also guarantees that rhythm[0]
// below exists. A rate of zero or less is shown as dashes.
QString head_text(const TwelveLead& print) {
    if (print.rhythm.empty()) {
        return "No rhythm to record: the monitor shows no patient";
    }
    QString rhythm = QString::fromStdString(print.rhythm);
    rhythm[0] = rhythm[0].toUpper();
    const QString rate = print.rate > 0 ? QString("Rate %1 /min").arg(print.rate) : "Rate ---";
    return rate + "    " + rhythm;
}

} // namespace

TwelveLeadView::TwelveLeadView(QWidget* parent) : QWidget(parent) {
    setObjectName("twelveLeadView");
    setMinimumSize(400, 240);
}

// update() only schedules the painting, so of several prints set before the next paint the last
// one is drawn.
void TwelveLeadView::show_print(TwelveLead print) {
    print_ = std::move(print);
    update();
}

void TwelveLeadView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), PAPER);
    QFont font = painter.font();
    // Text grows with the widget but never below a 14 pixel line: a height of 600 gives 20 pixel
    // lines and an 18 pixel font.
    const int line = std::max(14, height() / 30);
    font.setPixelSize(line - 2);
    painter.setFont(font);

    const int head = HEAD_LINES * line + 8;
    // Pixels per millimetre: the smaller of the two fits, so the whole paper shows and its squares
    // stay square. At a height of 600 the head takes 48 pixels and the height allows (600 - 48 -
    // 8) / 120, about 4.5.
    const double mm =
        std::min((width() - 16) / PAPER_WIDTH_MM, (height() - head - 8) / PAPER_HEIGHT_MM);
    const QRectF paper(8, head, PAPER_WIDTH_MM * mm, PAPER_HEIGHT_MM * mm);

    painter.setPen(Qt::black);
    painter.drawText(QRect(8, 4, width() - 16, line), Qt::AlignLeft | Qt::AlignVCenter,
                     "12-lead ECG    " + head_text(print_));
    painter.drawText(QRect(8, 4, width() - 16, line), Qt::AlignRight | Qt::AlignVCenter,
                     "25 mm/s    10 mm/mV");
    // Without a rhythm the line stays blank, since "No ST changes" would be a finding about a
    // patient who is not there.
    painter.drawText(QRect(8, 4 + line, width() - 16, line), Qt::AlignLeft | Qt::AlignVCenter,
                     print_.st.empty() ? QString(print_.rhythm.empty() ? "" : "No ST changes")
                                       : QString::fromStdString(print_.st));

    // The grid: 1 mm squares where they can still be told apart, 5 mm squares always.
    const int minor_lines = static_cast<int>(PAPER_WIDTH_MM);
    // The end is included so that the paper gets its closing line. Below 2.5 pixels per millimetre
    // only every fifth line is drawn; at 2 pixels those are still 10 pixels apart.
    for (int i = 0; i <= minor_lines; ++i) {
        if (i % 5 != 0 && mm < 2.5) {
            continue;
        }
        painter.setPen(QPen(i % 5 == 0 ? MAJOR : MINOR, i % 5 == 0 ? 1.0 : 0.6));
        const double x = paper.left() + i * mm;
        painter.drawLine(QPointF(x, paper.top()), QPointF(x, paper.bottom()));
    }
    // Rows are 30 mm high, a multiple of five, so each row border falls on a major line.
    for (int i = 0; i <= static_cast<int>(PAPER_HEIGHT_MM); ++i) {
        if (i % 5 != 0 && mm < 2.5) {
            continue;
        }
        painter.setPen(QPen(i % 5 == 0 ? MAJOR : MINOR, i % 5 == 0 ? 1.0 : 0.6));
        const double y = paper.top() + i * mm;
        painter.drawLine(QPointF(paper.left(), y), QPointF(paper.right(), y));
    }

    // Switched on after the grid, so smoothing applies to the labels and traces but not to the
    // grid lines.
    painter.setRenderHint(QPainter::Antialiasing);
    const double strip_left = paper.left() + CALIBRATION_MM * mm;
    // Collects the pulses, traces and marks of all rows, to be stroked once at the end. Each piece
    // must begin with moveTo, or a line would join it to the one before.
    QPainterPath path;
    for (int row = 0; row < ROWS; ++row) {
        const double baseline = paper.top() + (row * ROW_MM + BASELINE_MM) * mm;
        // The 1 mV calibration pulse, 0.2 s wide.
        const double c = paper.left() + 1.5 * mm;
        // The pulse runs from 1.5 mm to 7.5 mm, inside the 8 mm kept for it: a 1 mm foot, then 10
        // mm up, 5 mm across and back down.
        path.moveTo(c, baseline);
        path.lineTo(c + mm, baseline);
        path.lineTo(c + mm, baseline - MM_PER_MV * mm);
        path.lineTo(c + 6 * mm, baseline - MM_PER_MV * mm);
        path.lineTo(c + 6 * mm, baseline);
        // The paper and its pulses are drawn even without a patient; only the leads are left out.
        if (print_.rhythm.empty()) {
            continue;
        }
        const int columns = row < 3 ? 4 : 1;
        for (int column = 0; column < columns; ++column) {
            const Lead lead = row < 3 ? TWELVE_LEAD_LAYOUT[static_cast<std::size_t>(row)]
                                                          [static_cast<std::size_t>(column)]
                                      : Lead::II;
            const std::vector<float>& samples = print_.lead(lead);
            // Each column shows its own stretch of its lead, so time runs on across the row. With
            // 1000 samples and four columns, column 2 draws samples 500 to 749. A remainder from
            // the division is not drawn.
            const std::size_t per_column = samples.size() / static_cast<std::size_t>(columns);
            const std::size_t from = per_column * static_cast<std::size_t>(column);
            const double x0 = strip_left + column * (STRIP_MM / columns) * mm;
            painter.setPen(Qt::black);
            // The label sits 11 mm above the baseline, just over the height of a 1 mV deflection.
            painter.drawText(QPointF(x0 + mm, baseline - 11 * mm),
                             QString::fromUtf8(lead_name(lead).data(),
                                               static_cast<qsizetype>(lead_name(lead).size())));
            for (std::size_t i = 0; i < per_column && from + i < samples.size(); ++i) {
                // The sample index becomes seconds and then millimetres. Screen y grows downward,
                // so a positive voltage is subtracted: 0.5 mV lands 5 mm above the baseline.
                const QPointF point(x0 + static_cast<double>(i) / TRACE_SAMPLE_RATE *
                                             MM_PER_SECOND * mm,
                                    baseline - samples[from + i] * MM_PER_MV * mm);
                if (i == 0) {
                    path.moveTo(point);
                } else {
                    path.lineTo(point);
                }
            }
            if (column > 0) { // the mark where one lead gives way to the next
                path.moveTo(x0, baseline - 3 * mm);
                path.lineTo(x0, baseline + 3 * mm);
            }
        }
    }
    // Keeps tall deflections in the outer rows from running over the head text or off the paper.
    painter.setClipRect(paper);
    // The trace thickens with the paper, 2 pixels at 7 pixels per millimetre, and never gets
    // thinner than 1 pixel.
    painter.setPen(QPen(Qt::black, std::max(1.0, mm / 3.5)));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
}

// Qt::Window makes this a top-level window even when it has a parent. The view is a child of the
// window, which deletes it.
TwelveLeadWindow::TwelveLeadWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), view_(new TwelveLeadView(this)) {
    setObjectName("twelveLeadWindow");
    setWindowTitle("12-Lead ECG");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    // The fixed rectangle stands in when Qt reports no screen.
    const QRect available =
        screen() != nullptr ? screen()->availableGeometry() : QRect(0, 0, 1280, 800);
    setGeometry(fitted_window(QSize(1100, 600), available));
}

void TwelveLeadWindow::show_print(TwelveLead print) {
    view_->show_print(std::move(print));
}

} // namespace tarn
