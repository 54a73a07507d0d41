// Draws the VELMAR vendor mark that the splash screen and the main window show, or the
// program's square icon: the mark's emblem on its badge.
// Usage: tarnsim-make-logo <output.png>
//        tarnsim-make-logo --icon <size> <output.png>

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tarn {
namespace {

constexpr int WIDTH = 600;
constexpr int HEIGHT = 180;

const QColor NAVY_TOP(0x12, 0x2f, 0x57);
const QColor NAVY_BOTTOM(0x08, 0x1a, 0x33);
const QColor STAR_BLUE(0x1f, 0x74, 0xe0);
const QColor TRACE_RED(0xff, 0x4d, 0x5e);
const QColor SUBTITLE_GREY(0xa9, 0xc3, 0xe4);

// Bold sans-serif at a pixel size; the style hint lets fontconfig pick a sans face
// when the named family is not installed.
QFont sans_font(int pixel_size, QFont::Weight weight, qreal letter_spacing) {
    QFont font("DejaVu Sans");
    font.setStyleHint(QFont::SansSerif, QFont::PreferAntialias);
    font.setPixelSize(pixel_size);
    font.setWeight(weight);
    font.setLetterSpacing(QFont::AbsoluteSpacing, letter_spacing);
    return font;
}

void draw_badge(QPainter& painter, const QRectF& badge, qreal corner) {
    QLinearGradient fill(badge.topLeft(), badge.bottomLeft());
    fill.setColorAt(0, NAVY_TOP);
    fill.setColorAt(1, NAVY_BOTTOM);
    painter.setPen(QPen(QColor(0x3a, 0x6e, 0xb0), 2));
    painter.setBrush(fill);
    painter.drawRoundedRect(badge, corner, corner);
}

// A six-armed star of rounded bars with a heartbeat across it.
void draw_emblem(QPainter& painter, QPointF centre, qreal radius) {
    QRadialGradient glow(centre, radius * 1.15);
    glow.setColorAt(0, QColor(0x2b, 0x86, 0xf0, 90));
    glow.setColorAt(1, QColor(0x2b, 0x86, 0xf0, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawEllipse(centre, radius * 1.15, radius * 1.15);

    const qreal arm_width = radius * 0.56;
    QPainterPath star;
    for (int i = 0; i < 3; ++i) {
        QPainterPath bar;
        bar.addRoundedRect(QRectF(-arm_width / 2, -radius, arm_width, 2 * radius), 6, 6);
        QTransform turn;
        turn.translate(centre.x(), centre.y());
        turn.rotate(60.0 * i);
        star = star.united(turn.map(bar));
    }
    painter.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(STAR_BLUE);
    painter.drawPath(star);

    const qreal x = centre.x();
    const qreal y = centre.y();
    const qreal s = radius / 10.0;
    // The beat stays inside the blue: wider, it would cross the notches between arms.
    QPainterPath beat(QPointF(x - 3.1 * s, y));
    beat.lineTo(x - 2.0 * s, y);
    beat.lineTo(x - 1.3 * s, y - 2.4 * s);
    beat.lineTo(x - 0.5 * s, y + 5.0 * s);
    beat.lineTo(x + 0.5 * s, y - 7.0 * s);
    beat.lineTo(x + 1.4 * s, y + 2.6 * s);
    beat.lineTo(x + 2.0 * s, y);
    beat.lineTo(x + 3.1 * s, y);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 4.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(beat);
}

// A flat line with one beat in it, from left to right at height y.
void draw_trace(QPainter& painter, qreal left, qreal right, qreal y) {
    const qreal beat = left + (right - left) * 0.62;
    QPainterPath trace(QPointF(left, y));
    trace.lineTo(beat - 22, y);
    trace.lineTo(beat - 16, y - 5);
    trace.lineTo(beat - 10, y);
    trace.lineTo(beat - 5, y);
    trace.lineTo(beat, y - 16);
    trace.lineTo(beat + 5, y + 9);
    trace.lineTo(beat + 9, y);
    trace.lineTo(beat + 16, y);
    trace.lineTo(beat + 24, y - 6);
    trace.lineTo(beat + 32, y);
    trace.lineTo(right, y);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(TRACE_RED, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(trace);
}

void draw_wordmark(QPainter& painter, qreal left, qreal right) {
    QFont name = sans_font(74, QFont::Bold, 9);
    QFontMetricsF name_metrics(name);
    // Letter spacing also follows the last letter; leave it out when centring.
    const qreal name_width = name_metrics.horizontalAdvance("VELMAR") - 9;
    const qreal name_left = left + (right - left - name_width) / 2;
    const qreal baseline = 88;
    painter.setFont(name);
    painter.setPen(Qt::white);
    painter.drawText(QPointF(name_left, baseline), "VELMAR");

    draw_trace(painter, name_left, name_left + name_width, baseline + 22);

    QFont subtitle = sans_font(17, QFont::DemiBold, 4.2);
    QFontMetricsF subtitle_metrics(subtitle);
    const QString text = "SIMULATION & TRAINING";
    const qreal subtitle_width = subtitle_metrics.horizontalAdvance(text) - 4.2;
    painter.setFont(subtitle);
    painter.setPen(SUBTITLE_GREY);
    painter.drawText(QPointF(left + (right - left - subtitle_width) / 2, baseline + 58), text);
}

QImage draw_logo() {
    QImage image(WIDTH, HEIGHT, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    draw_badge(painter, QRectF(3, 3, WIDTH - 6, HEIGHT - 6), 26);
    draw_emblem(painter, QPointF(98, HEIGHT / 2.0), 60);
    draw_wordmark(painter, 180, WIDTH - 24);
    painter.end();
    return image;
}

// Drawn on a square as tall as the logo and scaled, so that every size keeps the logo's
// proportions of line to emblem.
QImage draw_icon(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.scale(size / double(HEIGHT), size / double(HEIGHT));
    draw_badge(painter, QRectF(3, 3, HEIGHT - 6, HEIGHT - 6), 34);
    draw_emblem(painter, QPointF(HEIGHT / 2.0, HEIGHT / 2.0), 68);
    painter.end();
    return image;
}

int usage(const char* program) {
    std::fprintf(stderr, "usage: %s <output.png>\n       %s --icon <size> <output.png>\n", program,
                 program);
    return 2;
}

} // namespace
} // namespace tarn

int main(int argc, char** argv) {
    const char* program = argc > 0 ? argv[0] : "tarnsim-make-logo";
    const bool icon = argc == 4 && std::strcmp(argv[1], "--icon") == 0;
    const int size = icon ? std::atoi(argv[2]) : 0;
    if (!(argc == 2 || (icon && size >= 16 && size <= 1024))) {
        return tarn::usage(program);
    }
    // Fonts need a running GUI application, even one without a screen.
    QGuiApplication app(argc, argv);
    const char* output = argv[argc - 1];
    const QImage image = icon ? tarn::draw_icon(size) : tarn::draw_logo();
    if (!image.save(QString::fromLocal8Bit(output), "PNG")) {
        std::fprintf(stderr, "tarnsim-make-logo: could not write %s\n", output);
        return 1;
    }
    return 0;
}
