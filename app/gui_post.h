#pragma once

#include <QMetaObject>
#include <QObject>
#include <functional>

namespace tarn {

// Runs `fn` on the thread of `receiver` (the GUI thread) as a zero-delay deferred call.
// Posted calls run in the order posted; a call whose receiver is gone is dropped.
inline void post_to_gui(QObject* receiver, std::function<void()> fn) {
    QMetaObject::invokeMethod(receiver, std::move(fn), Qt::QueuedConnection);
}

} // namespace tarn
