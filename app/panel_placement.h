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

// Puts a new instructor panel beside the main window when there is room on the main
// window's screen; otherwise leaves it where the window system puts it.
void place_beside_main_window(QWidget* panel, const QWidget* main_window);

} // namespace tarn
