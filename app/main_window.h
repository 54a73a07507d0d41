#pragma once

#include <QWidget>
#include <functional>

namespace tarn {

// The program's top-level window. Its close control runs the close handler, which
// decides what closing does; without one the window just closes.
class MainWindow : public QWidget {
public:
    explicit MainWindow(QWidget* parent = nullptr) : QWidget(parent) {}
    void set_close_handler(std::function<void()> handler) { close_handler_ = std::move(handler); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::function<void()> close_handler_;
};

} // namespace tarn
