/*
 * Small helpers that choose fonts with fallbacks, turn character and line counts into pixels of a
 * widget's current font, and colour a widget through its style sheet.
 */
#include "app/widget_style.h"

#include <QFontMetrics>
#include <QWidget>

namespace tarn {

QFont named_font(const QString& family, int point_size, bool bold) {
    QFont font(family, point_size, bold ? QFont::Bold : QFont::Normal);
    // The match is case-sensitive, so "consolas" would get the sans-serif hint.
    font.setStyleHint(family == "Consolas" ? QFont::Monospace : QFont::SansSerif);
    return font;
}

void install_font_substitutions() {
    QFont::insertSubstitutions("Consolas", {"Liberation Mono", "DejaVu Sans Mono"});
    QFont::insertSubstitutions("Arial", {"Liberation Sans", "DejaVu Sans"});
    QFont::insertSubstitutions("Segoe UI", {"DejaVu Sans", "Liberation Sans"});
}

int char_width(const QWidget* widget, int chars) {
    return QFontMetrics(widget->font()).horizontalAdvance(QLatin1Char('0')) * chars;
}

int line_height(const QWidget* widget, int lines) {
    return QFontMetrics(widget->font()).lineSpacing() * lines;
}

void set_colours(QWidget* widget, const QString& text, const QString& background) {
    QString sheet = "color: " + text + ";";
    if (!background.isEmpty()) {
        sheet += " background-color: " + background + ";";
    }
    // Replaces the widget's whole sheet, so an empty background also drops one set earlier.
    widget->setStyleSheet(sheet);
}

} // namespace tarn
