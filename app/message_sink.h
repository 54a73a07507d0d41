#pragma once

#include <string>

namespace tarn {

enum class MessageKind { Warning, Error, Info };

// Modal message boxes. The real sink opens a box and returns when it is dismissed;
// tests and the rehearsal console record the box and return at once.
class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void show(MessageKind kind, const std::string& title, const std::string& text) = 0;
};

} // namespace tarn
