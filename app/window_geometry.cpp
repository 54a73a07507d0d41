/*
 * Works out window rectangles that fit the screens' available areas and applies them to widgets.
 * The rectangle functions take and return the area inside the frame, adding the frame's margins
 * only to test or centre the whole. Saved geometry is read from the settings once, when
 * remembering begins, and written back by an event filter at each close.
 */
#include "app/window_geometry.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace tarn {

namespace {

constexpr const char* GEOMETRY_KEY = "main_window/geometry";

// Sees the close before the window's own handler, which may destroy the window.
class GeometrySaver final : public QObject {
public:
    // The window is the QObject parent, so it deletes this filter; the shared pointer keeps the
    // settings alive until then.
    GeometrySaver(QWidget* window, std::shared_ptr<QSettings> settings)
        : QObject(window), window_(window), settings_(std::move(settings)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Close) {
            settings_->setValue(GEOMETRY_KEY, window_->saveGeometry());
            settings_->sync();
        }
        // False passes the event on, so the window's own close handler still runs.
        return false;
    }

private:
    QWidget* window_;
    std::shared_ptr<QSettings> settings_;
};

QSize shrunk(QSize size, QMargins frame) {
    return {size.width() - frame.left() - frame.right(),
            size.height() - frame.top() - frame.bottom()};
}

// `inner` (frame not counted) moved so that it and its frame lie inside `area` where they
// can.
QRect moved_inside(QRect inner, const QRect& area, QMargins frame) {
    const QRect outer = inner.marginsAdded(frame);
    // With an area of 0 to 99 and an outer span of 80 to 129, min gives -30 and the window moves
    // left by 30. If the span is wider than the area, max lets the left edge win, as the top does
    // below, which keeps the title bar in reach.
    const int dx = std::max(area.left() - outer.left(), std::min(0, area.right() - outer.right()));
    const int dy = std::max(area.top() - outer.top(), std::min(0, area.bottom() - outer.bottom()));
    inner.translate(dx, dy);
    return inner;
}

long long overlap(const QRect& a, const QRect& b) {
    const QRect common = a.intersected(b);
    // Widened before multiplying so that the product is not computed in int.
    return common.isEmpty() ? 0 : static_cast<long long>(common.width()) * common.height();
}

} // namespace

QSize fit_size(QSize wanted, QSize room) {
    // A frame larger than the screen makes `room` negative; raising it to 1 x 1 keeps the result
    // from going negative too.
    return wanted.boundedTo(room.expandedTo(QSize(1, 1)));
}

QRect dialog_room(const QRect& available) {
    const QSize size(static_cast<int>(std::floor(available.width() * DIALOG_SHARE)),
                     static_cast<int>(std::floor(available.height() * DIALOG_SHARE)));
    QRect room(QPoint(0, 0), size);
    room.moveCenter(available.center());
    return room;
}

QRect fitted_window(QSize wanted, const QRect& available, QMargins frame) {
    QRect window(QPoint(0, 0), fit_size(wanted, shrunk(available.size(), frame)));
    QRect outer = window.marginsAdded(frame);
    outer.moveCenter(available.center());
    window.moveTopLeft(outer.topLeft() + QPoint(frame.left(), frame.top()));
    return window;
}

QRect clamped_to_screens(const QRect& saved, const QList<QRect>& availables, QMargins frame) {
    const QRect* best = &availables.front();
    for (const QRect& area : availables) {
        // Strictly greater, so a tie, or no overlap at all, keeps the earlier screen.
        if (overlap(saved, area) > overlap(saved, *best)) {
            best = &area;
        }
    }
    QRect window(saved.topLeft(), fit_size(saved.size(), shrunk(best->size(), frame)));
    return moved_inside(window, *best, frame);
}

QList<QRect> available_areas() {
    QList<QRect> areas;
    for (QScreen* screen : QGuiApplication::screens()) {
        areas.append(screen->availableGeometry());
    }
    return areas;
}

void fit_to_screen(QWidget* window, QSize wanted) {
    QScreen* screen = window->screen();
    if (screen == nullptr) {
        return;
    }
    const QRect available = screen->availableGeometry();
    const QSize room = shrunk(available.size(), FRAME_ALLOWANCE);
    // The minimum goes down first, because Qt would otherwise enlarge the new geometry back to it.
    window->setMinimumSize(fit_size(window->minimumSize(), room));
    window->setGeometry(fitted_window(wanted, available));
}

void remember_geometry(QWidget* window, std::shared_ptr<QSettings> settings) {
    const QByteArray saved = settings->value(GEOMETRY_KEY).toByteArray();
    const QList<QRect> areas = available_areas();
    // Restoring comes before clamping, which reads the restored rectangle back from the window.
    if (!saved.isEmpty() && window->restoreGeometry(saved) && !areas.isEmpty()) {
        const QRect clamped = clamped_to_screens(window->geometry(), areas);
        window->setMinimumSize(window->minimumSize().boundedTo(clamped.size()));
        window->setGeometry(clamped);
    }
    // Installed even when nothing was saved, so the first close creates the entry.
    window->installEventFilter(new GeometrySaver(window, std::move(settings)));
}

} // namespace tarn
