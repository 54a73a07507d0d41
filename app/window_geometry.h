#pragma once

#include <QList>
#include <QMargins>
#include <QRect>
#include <QSize>
#include <memory>

class QScreen;
class QSettings;
class QWidget;

namespace tarn {

// What a window manager adds around a window that has not been shown yet (title bar,
// borders): enough for the usual desktops, so that a fitted window keeps its title bar on
// the screen.
inline constexpr QMargins FRAME_ALLOWANCE(8, 32, 8, 8);

// The share of a screen's available area that a dialog or the splash may take.
inline constexpr double DIALOG_SHARE = 0.9;

// `wanted`, made no larger than `room` in either direction.
QSize fit_size(QSize wanted, QSize room);

// The centred part of `available` that a dialog may take: DIALOG_SHARE of each side.
QRect dialog_room(const QRect& available);

// A window of `wanted` size (its frame not counted) on a screen whose available area is
// `available`: `wanted` when it fits with its frame, otherwise shrunk to fit; centred.
QRect fitted_window(QSize wanted, const QRect& available, QMargins frame = FRAME_ALLOWANCE);

// A saved window rectangle (its frame not counted) placed on a screen that exists now:
// the one whose available area holds most of it, else the first; shrunk to that area with
// its frame and moved inside it. Unchanged when it already fits. `availables` must not be
// empty.
QRect clamped_to_screens(const QRect& saved, const QList<QRect>& availables,
                         QMargins frame = FRAME_ALLOWANCE);

// The available areas of the screens there are now.
QList<QRect> available_areas();

// Sizes a top-level window that has not been shown for the screen it will open on: its
// `wanted` size when that fits, else as much as fits, centred; its minimum size is lowered
// where the screen is smaller still.
void fit_to_screen(QWidget* window, QSize wanted);

// Puts `window` where `settings` last saw it, on a screen that exists now and no larger
// than that screen, and saves its size and position there each time it is closed. Owned
// by the window.
void remember_geometry(QWidget* window, std::shared_ptr<QSettings> settings);

} // namespace tarn
