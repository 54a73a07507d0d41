#pragma once

#include <chrono>

namespace tarn {

// Seconds on a monotonic clock. Elapsed scenario time is always measured with this,
// never with the wall clock, which can jump.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double now() const = 0;
};

class SteadyClock final : public Clock {
public:
    double now() const override {
        using namespace std::chrono;
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    }
};

// A clock that moves only when told to: for tests and rehearsals.
class ManualClock final : public Clock {
public:
    explicit ManualClock(double start = 1000.0) : now_(start) {}
    double now() const override { return now_; }
    void advance(double seconds) { now_ += seconds; }

private:
    double now_;
};

} // namespace tarn
