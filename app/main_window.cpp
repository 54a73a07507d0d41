#include "app/main_window.h"

#include <QCloseEvent>

namespace tarn {

void MainWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    if (close_handler_) {
        // The handler may destroy this window; take it out first so it survives the call.
        auto handler = std::move(close_handler_);
        handler();
    }
}

} // namespace tarn
