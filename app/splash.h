#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <filesystem>
#include <functional>

class QObject;
class QWidget;

namespace tarn {

inline constexpr int SPLASH_CLOSE_MS = 3000;
inline constexpr int MAIN_WINDOW_SHOW_MS = 3200;
inline constexpr QSize SPLASH_SIZE(500, 350);

// Where the 500 x 350 splash stands: centred by the rounded-down halves of the screen.
QPoint splash_position(QSize screen);

// Where the splash stands on a screen of `screen` with the available area `available`:
// SPLASH_SIZE at splash_position() where DIALOG_SHARE of the available area holds it,
// else as much as that holds, centred in the available area.
QRect splash_geometry(const QRect& screen, const QRect& available);

// Runs `action` once, `ms` milliseconds from now, on the event loop: a single-shot timer
// owned by `owner`, so that it goes when the owner goes.
void schedule(QObject* owner, int ms, const std::function<void()>& action);

// Builds the borderless splash over the hidden main window (a child of it, so that it
// goes with it) and schedules its closing; returns the splash.
QWidget* show_splash(QWidget* root, const std::filesystem::path& logo_file);

} // namespace tarn
