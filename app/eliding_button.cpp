/*
 * Draws a push button whose label is cut when it is wider than the space the style leaves for it.
 * Painting, is_elided and the tooltip all go by shown_text, so they agree at whatever width the
 * layout gives.
 */
#include "app/eliding_button.h"

#include <QHelpEvent>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QToolTip>
#include <algorithm>

namespace tarn {

namespace {

constexpr int MIN_SHOWN_CHARS = 4;

} // namespace

ElidingButton::ElidingButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {}

int ElidingButton::text_room() const {
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    const int margin = style()->pixelMetric(QStyle::PM_ButtonMargin, &option, this);
    int room = contents.width() - margin;
    if (!icon().isNull()) {
        // An icon takes its own width and 4 pixels more from the label.
        room -= iconSize().width() + 4;
    }
    return std::max(0, room);
}

QString ElidingButton::shown_text() const {
    if (fontMetrics().horizontalAdvance(text()) <= text_room()) {
        return text();
    }
    return fontMetrics().elidedText(text(), Qt::ElideRight, text_room());
}

QSize ElidingButton::minimumSizeHint() const {
    QSize hint = QPushButton::minimumSizeHint();
    QStyleOptionButton option;
    initStyleOption(&option);
    // The least width is that of "0000" with the style's frame around it; the std::min below keeps
    // a shorter label from being given a larger minimum than it needs.
    option.text = QString(MIN_SHOWN_CHARS, QChar('0'));
    const QSize least = style()->sizeFromContents(
        QStyle::CT_PushButton, &option,
        QSize(fontMetrics().horizontalAdvance(option.text), fontMetrics().height()), this);
    hint.setWidth(std::min(hint.width(), least.width()));
    return hint;
}

bool ElidingButton::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty() && is_elided()) {
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text(), this);
        return true;
    }
    return QPushButton::event(event);
}

void ElidingButton::paintEvent(QPaintEvent* event) {
    const QString shown = shown_text();
    if (shown == text()) {
        QPushButton::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Only the text of the style option changes, so frame, focus and pressed state look as on an
    // uncut button.
    option.text = shown;
    painter.drawControl(QStyle::CE_PushButton, option);
}

} // namespace tarn
