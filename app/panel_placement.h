#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>

class QWidget;

namespace tarn {

// The gap between the main window and a panel opened beside it.
inline constexpr int BESIDE_GAP = 8;

// Where a window whose frame is `frame_size` stands beside `main_frame` inside `available`
// (all in frame coordinates): right of it where it fits, else left of it, at the main
// window's top moved up as far as needed to stay inside (never above the top of
// `available`); none when it fits on neither side.
std::optional<QPoint> beside(const QRect& main_frame, QSize frame_size, const QRect& available);

// Makes a new instructor panel no larger than the main window's screen (its own size
// where that holds it) and puts it beside the main window when there is room on that
// screen; otherwise leaves it where the window system puts it.
void place_beside_main_window(QWidget* panel, const QWidget* main_window);

} // namespace tarn
