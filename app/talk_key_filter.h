#pragma once

#include <QObject>
#include <functional>

namespace tarn {

// Push to talk's key: Space held anywhere in the program's windows, except while a text
// field or a dialog takes the keyboard. While `active` says so the key's presses and
// releases are taken (a focused button is not clicked by them) and reported without the
// keyboard's repeats; losing the keyboard's focus to another program lets the key go.
class TalkKeyFilter : public QObject {
public:
    TalkKeyFilter(std::function<bool()> active, std::function<void(bool down)> key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<bool()> active_;
    std::function<void(bool)> key_;
    bool down_ = false;
};

} // namespace tarn
