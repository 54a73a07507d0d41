#pragma once

#include <QPushButton>

namespace tarn {

// A push button that may be narrower than its label: it then draws the label cut at the
// right with "…", and shows the whole label as its tooltip when it has none of its own.
// text() always returns the whole label.
class ElidingButton : public QPushButton {
public:
    ElidingButton(const QString& text, QWidget* parent);

    // The label as drawn at the button's present width.
    QString shown_text() const;
    bool is_elided() const { return shown_text() != text(); }

    // Room for a few characters: a layout may squeeze it that far.
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int text_room() const;
};

} // namespace tarn
