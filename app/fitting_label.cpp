/*
 * Draws a label cut at the right when its width is too small for the text. The two size hints tell
 * the layout what to ask for and how far it may squeeze; shown_text then answers for the width
 * that results, and painting and the tooltip follow it.
 */
#include "app/fitting_label.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>
#include <algorithm>

namespace tarn {

FittingLabel::FittingLabel(QWidget* parent, Squeeze squeeze) : QLabel(parent), squeeze_(squeeze) {}

void FittingLabel::set_preferred_width(int pixels) {
    preferred_width_ = pixels;
    // Tells the layout that sizeHint has changed, so that it asks again.
    updateGeometry();
}

QSize FittingLabel::sizeHint() const {
    QSize hint = QLabel::sizeHint();
    if (preferred_width_ > 0) {
        hint.setWidth(preferred_width_);
    }
    return hint;
}

QSize FittingLabel::minimumSizeHint() const {
    QSize hint = QLabel::minimumSizeHint();
    if (squeeze_ == Squeeze::First) {
        hint.setWidth(0);
    }
    return hint;
}

QString FittingLabel::shown_text() const {
    // The margin counts on both sides: 100 pixels with a margin of 4 leave 92 for text.
    int room = contentsRect().width() - 2 * margin();
    return fontMetrics().elidedText(text(), Qt::ElideRight, std::max(0, room));
}

// The tooltip is decided when asked for, so that it always matches the present text and
// width.
bool FittingLabel::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty() && is_elided()) {
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text(), this);
        return true;
    }
    return QLabel::event(event);
}

void FittingLabel::paintEvent(QPaintEvent* event) {
    QString shown = shown_text();
    if (shown == text()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    // Left and right alignment swap in a right-to-left layout, so the alignment is resolved for
    // the direction before drawing.
    const auto flags =
        static_cast<int>(QStyle::visualAlignment(layoutDirection(), alignment()).toInt());
    style()->drawItemText(&painter, area, flags, palette(), isEnabled(), shown, foregroundRole());
}

} // namespace tarn
