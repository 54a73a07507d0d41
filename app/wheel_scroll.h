#pragma once

#include <QObject>
#include <functional>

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

// Application-wide wheel handling: a wheel turn over any window of the program is
// consumed and scrolls the area that `target` picks for the widget under the cursor.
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
