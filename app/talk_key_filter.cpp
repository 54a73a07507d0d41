/*
 * Turns presses and releases of Space into one call for key down and one for key up. eventFilter()
 * looks at events before their widget does; returning true keeps an event from the widget, and
 * down_ remembers what was last reported.
 */
#include "app/talk_key_filter.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace tarn {
namespace {

// A read-only text view or a fixed drop-down does not count as typing, so Space still works as the
// talk key there.
bool typing_into(const QWidget* widget) {
    if (widget == nullptr) {
        return false;
    }
    if (qobject_cast<const QLineEdit*>(widget) != nullptr ||
        qobject_cast<const QAbstractSpinBox*>(widget) != nullptr) {
        return true;
    }
    if (const auto* combo = qobject_cast<const QComboBox*>(widget)) {
        return combo->isEditable();
    }
    if (const auto* edit = qobject_cast<const QPlainTextEdit*>(widget)) {
        return !edit->isReadOnly();
    }
    if (const auto* edit = qobject_cast<const QTextEdit*>(widget)) {
        return !edit->isReadOnly();
    }
    return false;
}

} // namespace

TalkKeyFilter::TalkKeyFilter(std::function<bool()> active, std::function<void(bool down)> key)
    : active_(std::move(active)), key_(std::move(key)) {}

bool TalkKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // The release may go to the other program, so it is reported here.
    if (type == QEvent::ApplicationDeactivate && down_) {
        down_ = false;
        key_(false);
        return false;
    }
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Space || !active_() || !watched->isWidgetType()) {
        return false;
    }
    const bool pressed = type == QEvent::KeyPress;
    // Asked only while the key is up. Once it is down, its release must get through even if a
    // dialog or text field has taken the focus meanwhile.
    if (!down_ && (QApplication::activeModalWidget() != nullptr ||
                   typing_into(QApplication::focusWidget()))) {
        return false;
    }
    // Repeats are not reported but still swallowed below.
    if (!key->isAutoRepeat() && pressed != down_) {
        down_ = pressed;
        key_(pressed);
    }
    return true;
}

} // namespace tarn
