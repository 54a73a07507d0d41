#pragma once

#include <QLabel>

namespace tarn {

// A label that accepts less width than its text needs instead of widening its parent:
// it then draws its text elided at the right and shows the full text as its tooltip.
// text() always returns the full text.
class FittingLabel : public QLabel {
public:
    enum class Squeeze {
        LastResort, // keeps its text's width as its minimum
        First,      // minimum width 0: gives way before its neighbours
    };

    explicit FittingLabel(QWidget* parent, Squeeze squeeze = Squeeze::LastResort);

    // The width the label asks for, in place of its text's width (0: the text's width).
    void set_preferred_width(int pixels);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The text as drawn at the label's present width.
    QString shown_text() const;
    bool is_elided() const { return shown_text() != text(); }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    Squeeze squeeze_;
    int preferred_width_ = 0;
};

} // namespace tarn
