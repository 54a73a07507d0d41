/*
 * Computes where a panel goes next to the main window and moves it there.
 * place_beside_main_window() first shrinks the panel to the screen, then works out both frames and
 * asks beside() for a corner; the size must be final by then, since the answer depends on it.
 */
#include "app/panel_placement.h"

#include "app/window_geometry.h"

#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace tarn {

std::optional<QPoint> beside(const QRect& main_frame, QSize frame_size, const QRect& available) {
    // A window taller than the screen keeps its top on it.
    const int top = std::max(
        available.top(), std::min(main_frame.top(), available.bottom() + 1 - frame_size.height()));
    // QRect::right() is the last pixel inside, hence the + 1: a frame at 0 that is 1000 wide ends
    // at 999, and with the gap of 8 the panel starts at 1008.
    const int right = main_frame.right() + 1 + BESIDE_GAP;
    if (right + frame_size.width() <= available.right() + 1) {
        return QPoint(right, top);
    }
    const int left = main_frame.left() - BESIDE_GAP - frame_size.width();
    if (left >= available.left()) {
        return QPoint(left, top);
    }
    return std::nullopt;
}

namespace {

// The frame the window system puts around a window, or the allowance before it is shown.
QMargins frame_of(const QWidget* window) {
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    if (!window->isVisible() || frame == inner) {
        return FRAME_ALLOWANCE;
    }
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

} // namespace

void place_beside_main_window(QWidget* panel, const QWidget* main_window) {
    QScreen* screen = main_window->screen();
    if (screen == nullptr) {
        return;
    }
    const QRect available = screen->availableGeometry();
    const QSize room = available.size().shrunkBy(FRAME_ALLOWANCE);
    // The minimum shrinks first, because resize() cannot go below it.
    panel->setMinimumSize(fit_size(panel->minimumSize(), room));
    panel->resize(fit_size(panel->size(), room));
    const QSize frame_size = panel->size().grownBy(FRAME_ALLOWANCE);
    const QRect main_frame = main_window->geometry().marginsAdded(frame_of(main_window));
    if (auto at = beside(main_frame, frame_size, available)) {
        panel->move(*at);
    }
}

} // namespace tarn
