/*
 * Turns Enter and Up into sending and recalling a question, and leaves other keys to QLineEdit.
 */
#include "app/question_field.h"

#include <QKeyEvent>

namespace tarn {

QuestionField::QuestionField(QWidget* parent) : QLineEdit(parent) {
    setObjectName("question_field");
    setPlaceholderText(QString::fromUtf8("Ask the patient\u2026"));
}

void QuestionField::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        const QString question = text();
        if (question.trimmed().isEmpty()) {
            break;
        }
        // Kept and cleared before the callback runs, so on_send finds an empty field and may fill
        // it without losing its text.
        last_sent_ = question;
        clear();
        if (on_send) {
            on_send(question);
        }
        break;
    }
    case Qt::Key_Up:
        if (!last_sent_.isEmpty()) {
            setText(last_sent_);
        }
        break;
    default:
        QLineEdit::keyPressEvent(event);
        // QLineEdit has already accepted or ignored the event, so the accept below must not
        // override it.
        return;
    }
    event->accept();
}

} // namespace tarn
