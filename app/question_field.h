#pragma once

#include <QLineEdit>
#include <functional>

namespace tarn {

// The one-line field under the transcript where a question is typed: Enter sends it
// (nothing but spaces sends nothing) and clears the field, Up brings back the last line
// sent.
class QuestionField final : public QLineEdit {
public:
    explicit QuestionField(QWidget* parent = nullptr);

    std::function<void(const QString& text)> on_send;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString last_sent_;
};

} // namespace tarn
