/*
 * Sends messages to Qt message boxes over a parent widget that can be set after construction.
 */
#pragma once

#include "app/message_sink.h"

class QWidget;

namespace tarn {

class QtMessageSink final : public MessageSink {
public:
    explicit QtMessageSink(QWidget* parent = nullptr) : parent_(parent) {}
    void set_parent(QWidget* parent) { parent_ = parent; }
    void show(MessageKind kind, const std::string& title, const std::string& text) override;

private:
    // Not owned; null gives boxes without a parent.
    QWidget* parent_;
};

} // namespace tarn
