/*
 * Routes wheel turns either to the scrolling widget under the cursor or to the page around it. The
 * router's event filter asks inner_scroller for the nearest scroller and can_scroll whether it has
 * room left. If not, scroll_by_wheel moves the page and the event stops there.
 */
#include "app/wheel_scroll.h"

#include <QFrame>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWidget>
#include <algorithm>

namespace tarn {

int wheel_steps(int delta) {
    // The sign is reversed because a scroll bar's value grows downward while a positive delta
    // means a turn upward.
    return -(delta / 120);
}

void scroll_by_wheel(QScrollArea* area, int delta) {
    int steps = wheel_steps(delta);
    if (area == nullptr || steps == 0) {
        return;
    }
    // At least 1 pixel, so a viewport under 10 pixels high still moves. At a height of 400 a step
    // is 40 pixels, and a delta of -240 scrolls 80 down. The bar keeps the new value within its
    // range.
    int unit = std::max(1, area->viewport()->height() / 10);
    QScrollBar* bar = area->verticalScrollBar();
    bar->setValue(bar->value() + steps * unit);
}

QScrollArea* make_vertical_scroll_area(QWidget* content, QWidget* parent) {
    auto* area = new QScrollArea(parent);
    area->setFrameShape(QFrame::NoFrame);
    area->setFocusPolicy(Qt::NoFocus);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Always shown, so the width left for the content does not jump when its height changes.
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The content takes the viewport's width, whatever its own minimum: what does not fit
    // is clipped by the element itself rather than widening the page.
    content->setSizePolicy(QSizePolicy::Ignored, content->sizePolicy().verticalPolicy());
    area->setWidgetResizable(true);
    area->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The scroll area takes ownership of the content here.
    area->setWidget(content);
    return area;
}

WheelRouter::WheelRouter(Target target, QObject* parent)
    : QObject(parent), target_(std::move(target)) {}

QAbstractScrollArea* inner_scroller(QWidget* under_cursor, const QScrollArea* page) {
    // Climbs the parents and stops at the page, which is never returned itself. The window test
    // comes after the cast, so a scroller that is its own window is still found, while the climb
    // does not go on into the window behind it.
    for (QWidget* w = under_cursor; w != nullptr && w != page; w = w->parentWidget()) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) {
            return area;
        }
        if (w->isWindow()) {
            break;
        }
    }
    return nullptr;
}

bool can_scroll(const QAbstractScrollArea* area, int delta) {
    const QScrollBar* bar = area->verticalScrollBar();
    return (delta > 0 && bar->value() > bar->minimum()) ||
           (delta < 0 && bar->value() < bar->maximum());
}

// Returning false lets the event travel on to its widget; returning true ends it here. That also
// holds when `target_` gives no page: scroll_by_wheel ignores the null and the turn is consumed.
bool WheelRouter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Wheel) {
        return false;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr) {
        return false;
    }
    int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
    QScrollArea* page = target_(widget);
    QAbstractScrollArea* inner = inner_scroller(widget, page);
    if (inner != nullptr && can_scroll(inner, delta)) {
        return false; // the widget scrolls itself
    }
    scroll_by_wheel(page, delta);
    return true;
}

} // namespace tarn
