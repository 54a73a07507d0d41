/*
 * Shows a message in a modal Qt box whose icon follows its kind, and returns once the user has
 * dismissed it.
 */
#include "app/qt_message_sink.h"

#include <QMessageBox>

namespace tarn {

void QtMessageSink::show(MessageKind kind, const std::string& title, const std::string& text) {
    auto qtitle = QString::fromStdString(title);
    auto qtext = QString::fromStdString(text);
    // There is no default case, so a new MessageKind shows nothing until it gets a case here.
    switch (kind) {
    case MessageKind::Warning:
        QMessageBox::warning(parent_, qtitle, qtext);
        break;
    case MessageKind::Error:
        QMessageBox::critical(parent_, qtitle, qtext);
        break;
    case MessageKind::Info:
        QMessageBox::information(parent_, qtitle, qtext);
        break;
    }
}

} // namespace tarn
