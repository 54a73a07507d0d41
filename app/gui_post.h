#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <deque>
#include <functional>
#include <mutex>

namespace tarn {

// Runs calls on the GUI thread (the thread that created it) as zero-delay deferred calls,
// in the order posted; calls still pending when it is destroyed are dropped. The calls pass
// through a std::mutex-guarded queue and each posted event carries nothing but its type,
// so every value is handed over under a lock that thread checkers can see.
class GuiPoster final : public QObject {
public:
    void post(std::function<void()> fn) {
        {
            std::lock_guard lock(mutex_);
            pending_.push_back(std::move(fn));
        }
        QCoreApplication::postEvent(this, new QEvent(RUN_NEXT));
    }

protected:
    bool event(QEvent* event) override {
        if (event->type() != RUN_NEXT) {
            return QObject::event(event);
        }
        std::function<void()> fn;
        {
            std::lock_guard lock(mutex_);
            if (pending_.empty()) {
                return true;
            }
            fn = std::move(pending_.front());
            pending_.pop_front();
        }
        fn();
        return true;
    }

private:
    static constexpr QEvent::Type RUN_NEXT = static_cast<QEvent::Type>(QEvent::User + 1);
    std::mutex mutex_;
    std::deque<std::function<void()>> pending_;
};

} // namespace tarn
