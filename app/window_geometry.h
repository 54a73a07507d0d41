#pragma once

#include <memory>

class QSettings;
class QWidget;

namespace tarn {

// Puts `window` where `settings` last saw it, and saves its size and position there each
// time it is closed. Owned by the window.
void remember_geometry(QWidget* window, std::shared_ptr<QSettings> settings);

} // namespace tarn
