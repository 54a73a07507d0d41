/*
 * Works out how large the text can be drawn inside the label and paints it at that size.
 * paintEvent() asks drawn_pixel_size() for the size at each paint, so nothing is cached and a new
 * text, font or width needs no extra call.
 */
#include "app/shrinking_label.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace tarn {

int ShrinkingLabel::drawn_pixel_size() const {
    const QFont& wanted = font();
    const int size = wanted.pixelSize() > 0 ? wanted.pixelSize() : QFontMetrics(wanted).height();
    const int text_width = QFontMetrics(wanted).horizontalAdvance(text());
    const int room = contentsRect().width();
    if (text_width <= room || text_width <= 0) {
        return size;
    }
    // Glyphs do not shrink exactly in proportion (hinting), so step down until it fits.
    QFont drawn = wanted;
    // The proportional size is the first guess: size 40 with text 120 wide in a room of 90 starts
    // at 30. The floor of 1 covers a label with no room, as a pixel size must be above zero; size
    // 1 is returned without measuring whether it fits.
    int fitted = std::max(1, size * room / text_width);
    for (; fitted > 1; --fitted) {
        drawn.setPixelSize(fitted);
        if (QFontMetrics(drawn).horizontalAdvance(text()) <= room) {
            break;
        }
    }
    return fitted;
}

void ShrinkingLabel::paintEvent(QPaintEvent* event) {
    if (drawn_pixel_size() == (font().pixelSize() > 0 ? font().pixelSize() : -1)) {
        QLabel::paintEvent(event);
        return;
    }
    QFont drawn = font();
    drawn.setPixelSize(drawn_pixel_size());
    QPainter painter(this);
    painter.setFont(drawn);
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(contentsRect(), static_cast<int>(alignment()), text());
}

} // namespace tarn
