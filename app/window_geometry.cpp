#include "app/window_geometry.h"

#include <QEvent>
#include <QSettings>
#include <QWidget>

namespace tarn {

namespace {

constexpr const char* GEOMETRY_KEY = "main_window/geometry";

// Sees the close before the window's own handler, which may destroy the window.
class GeometrySaver final : public QObject {
public:
    GeometrySaver(QWidget* window, std::shared_ptr<QSettings> settings)
        : QObject(window), window_(window), settings_(std::move(settings)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Close) {
            settings_->setValue(GEOMETRY_KEY, window_->saveGeometry());
            settings_->sync();
        }
        return false;
    }

private:
    QWidget* window_;
    std::shared_ptr<QSettings> settings_;
};

} // namespace

void remember_geometry(QWidget* window, std::shared_ptr<QSettings> settings) {
    const QByteArray saved = settings->value(GEOMETRY_KEY).toByteArray();
    if (!saved.isEmpty()) {
        window->restoreGeometry(saved);
    }
    window->installEventFilter(new GeometrySaver(window, std::move(settings)));
}

} // namespace tarn
