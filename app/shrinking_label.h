#pragma once

#include <QLabel>

namespace tarn {

// A one-line label that draws its text smaller when the text is wider than the label, so a
// long reading ("158/94 (115)") is shown whole rather than cut at its edge. text() and the
// font stay as set; only the drawing shrinks.
class ShrinkingLabel : public QLabel {
public:
    explicit ShrinkingLabel(QWidget* parent) : QLabel(parent) {}

    // The pixel size the text is drawn at, at the label's present width.
    int drawn_pixel_size() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tarn
