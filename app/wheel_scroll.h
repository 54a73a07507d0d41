#pragma once

#include <QObject>
#include <functional>

class QAbstractScrollArea;
class QScrollArea;
class QWidget;

namespace tarn {

// Steps of one wheel turn: the delta divided by 120, truncated toward zero, sign
// reversed (120 -> -1, one step up; -240 -> 2; anything under 120 either way -> 0).
int wheel_steps(int delta);

// Scrolls `area` by the steps of `delta`, each a tenth of the visible height.
void scroll_by_wheel(QScrollArea* area, int delta);

// A vertical scroll area whose content keeps the viewport's width (never scrolls
// sideways) and stays at the top when it is shorter than the viewport.
QScrollArea* make_vertical_scroll_area(QWidget* content, QWidget* parent);

// The scrolling widget nearest to the one under the cursor (the transcript, an open
// drop-down list) inside the page `page`, or null when there is none.
QAbstractScrollArea* inner_scroller(QWidget* under_cursor, const QScrollArea* page);

// Whether a wheel turn of `delta` would still move `area`'s view.
bool can_scroll(const QAbstractScrollArea* area, int delta);

// Application-wide wheel handling. A wheel turn over a widget that scrolls by itself (the
// transcript, an open drop-down list) scrolls that widget while it can still move in
// that direction; otherwise, and over any other part of any window of the program, the
// turn is consumed and scrolls the page that `target` picks for the widget under the
// cursor.
class WheelRouter : public QObject {
public:
    using Target = std::function<QScrollArea*(QWidget* under_cursor)>;
    explicit WheelRouter(Target target, QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Target target_;
};

} // namespace tarn
