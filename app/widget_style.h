#pragma once

#include <QFont>
#include <QString>

class QWidget;

namespace tarn {

// A font by family, point size and weight; on systems without the family the style
// hint and the substitutions installed at start-up pick a like one.
QFont named_font(const QString& family, int point_size, bool bold = false);

// Maps the Windows font families the windows ask for to like fonts found on Linux.
void install_font_substitutions();

// The width of `chars` characters ("0") of the widget's own font, and the height of
// `lines` lines of it.
int char_width(const QWidget* widget, int chars);
int line_height(const QWidget* widget, int lines);

// Sets text colour and background by CSS colour names or hex values.
void set_colours(QWidget* widget, const QString& text, const QString& background = {});

} // namespace tarn
