#include "app/debrief_files.h"

#include "debrief/debrief_html.h"
#include "scenario/catalogue.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextDocument>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <map>

namespace tarn {

namespace {

constexpr int PANEL_HEIGHT = 110;
constexpr int LEFT = 150;
constexpr int RIGHT = 20;
constexpr int TOP = 30;
constexpr int BOTTOM = 40;
constexpr char CHART_NAME[] = "vitals-chart.png";
// What Qt's own layout of the page understands of its style.
constexpr char PDF_STYLE[] = "h1 { font-size: 16pt; } h2 { font-size: 12pt; } "
                             "th { background-color: #eeeeee; } .missed { color: #aa0000; "
                             "font-weight: bold; } .done { color: #006600; } .wrong { color: "
                             "#aa0000; } .note { color: #aa0000; }";

QString vital_caption(const std::string& key) {
    static const std::map<std::string, QString> captions = {
        {"pulse", "Pulse /min"},          {"systolic", "Systolic mmHg"},
        {"diastolic", "Diastolic mmHg"},  {"spo2", "SpO2 %"},
        {"etco2", "ETCO2 mmHg"},          {"bgl", "Glucose mg/dL"},
        {"resp_rate", "Resp. rate /min"}, {"temperature", QString::fromUtf8("Temp. \u00b0F")},
    };
    auto it = captions.find(key);
    return it != captions.end() ? it->second : QString::fromStdString(key);
}

struct Scale {
    double seconds;
    int left;
    int width;
    int x(double at) const { return left + static_cast<int>(std::lround(at / seconds * width)); }
};

void draw_panel(QPainter& painter, const std::string& name, const VitalSeries& series,
                const Scale& scale, int top) {
    double low = series.front().second;
    double high = low;
    for (const auto& point : series) {
        low = std::min(low, point.second);
        high = std::max(high, point.second);
    }
    const double span = high > low ? high - low : 1.0;
    const int bottom = top + PANEL_HEIGHT - 20;
    auto y = [&](double value) {
        return bottom - static_cast<int>(std::lround((value - low) / span * (PANEL_HEIGHT - 40)));
    };
    painter.setPen(QColor(200, 200, 200));
    painter.drawRect(scale.left, top, scale.width, PANEL_HEIGHT - 10);
    painter.setPen(Qt::black);
    painter.drawText(QRect(10, top, LEFT - 20, PANEL_HEIGHT - 10), Qt::AlignLeft | Qt::AlignVCenter,
                     vital_caption(name));
    painter.drawText(QRect(10, top, LEFT - 20, 20), Qt::AlignRight, QString::number(high, 'g', 4));
    painter.drawText(QRect(10, bottom - 15, LEFT - 20, 20), Qt::AlignRight,
                     QString::number(low, 'g', 4));
    painter.setPen(QPen(QColor(20, 90, 160), 2));
    QPoint previous(scale.x(series.front().first), y(series.front().second));
    for (std::size_t i = 1; i <= series.size(); ++i) {
        const bool last = i == series.size();
        const double until = last ? scale.seconds : series[i].first;
        const QPoint level(scale.x(until), previous.y());
        painter.drawLine(previous, level);
        if (!last) {
            const QPoint next(level.x(), y(series[i].second));
            painter.drawLine(level, next);
            previous = next;
        }
    }
}

void draw_marks(QPainter& painter, const DebriefSummary& summary, const Scale& scale, int bottom) {
    painter.setPen(QPen(QColor(150, 150, 150), 1, Qt::DashLine));
    for (double at : summary.progression_steps) {
        painter.drawLine(scale.x(at), TOP, scale.x(at), bottom);
    }
    for (const TimedIntervention& given : summary.interventions) {
        const QColor colour = given.wrong.empty() ? QColor(0, 90, 200) : QColor(200, 0, 0);
        painter.setPen(QPen(colour, 1));
        painter.drawLine(scale.x(given.seconds), TOP, scale.x(given.seconds), bottom);
        painter.save();
        painter.translate(scale.x(given.seconds) + 3, TOP + 2);
        painter.rotate(90);
        painter.drawText(0, 0,
                         QString::fromStdString(given.label.empty() ? given.id : given.label));
        painter.restore();
    }
}

void draw_time_axis(QPainter& painter, const Scale& scale, int bottom) {
    painter.setPen(Qt::black);
    const double minutes = scale.seconds / 60.0;
    const int step = minutes <= 10 ? 1 : minutes <= 30 ? 5 : 10;
    for (int minute = 0; minute <= static_cast<int>(minutes); minute += step) {
        const int x = scale.x(minute * 60.0);
        painter.drawLine(x, bottom, x, bottom + 5);
        painter.drawText(QRect(x - 20, bottom + 6, 40, 16), Qt::AlignHCenter,
                         QString::number(minute));
    }
    painter.drawText(QRect(scale.left, bottom + 20, scale.width, 18), Qt::AlignHCenter,
                     "minutes since Start");
}

std::string image_data_uri(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return "data:image/png;base64," + bytes.toBase64().toStdString();
}

// The page as Qt lays it out on A4, or nothing when the PDF did not come out whole.
std::optional<std::string> pdf_bytes(const std::string& html, const QImage& chart) {
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        writer.setResolution(150);
        QTextDocument document;
        document.addResource(QTextDocument::ImageResource, QUrl(CHART_NAME), chart);
        // The page's own style sheet is for browsers; the PDF's layout gets plain sizes.
        QString page = QString::fromStdString(html);
        page.replace("<img class=\"chart\"", QString("<img width=\"%1\" height=\"%2\"")
                                                 .arg(chart.width() * 3 / 4)
                                                 .arg(chart.height() * 3 / 4));
        page.replace(
            QRegularExpression("<style>.*</style>", QRegularExpression::DotMatchesEverythingOption),
            "");
        page.replace("<table>", "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">");
        document.setDefaultStyleSheet(PDF_STYLE);
        document.setHtml(page);
        document.setPageSize(writer.pageLayout().paintRectPixels(writer.resolution()).size());
        document.print(&writer);
    }
    // A PDF ends with its end-of-file marker; one cut short does not.
    if (!bytes.trimmed().endsWith("%%EOF")) {
        return std::nullopt;
    }
    return bytes.toStdString();
}

// `notes` as the page's first paragraphs, below its heading.
std::string with_notes(std::string html, const std::vector<std::string>& notes) {
    std::string paragraphs;
    for (const std::string& note : notes) {
        paragraphs += "<p class=\"note\">" + html_escaped(note) + "</p>\n";
    }
    const auto heading_end = html.find("</h1>\n");
    html.insert(heading_end == std::string::npos ? 0 : heading_end + 6, paragraphs);
    return html;
}

std::string end_reason(const SessionRecord& record) {
    for (auto event = record.events.rbegin(); event != record.events.rend(); ++event) {
        const Json* kind = member(*event, "event");
        if (kind != nullptr && *kind == "end") {
            const Json* reason = member(*event, "reason");
            return reason != nullptr && reason->is_string() ? reason->get<std::string>() : "";
        }
    }
    return {};
}

} // namespace

QImage vitals_chart(const DebriefSummary& summary, int width) {
    const int panels = static_cast<int>(summary.vitals.size());
    QImage image(width, TOP + std::max(panels, 1) * PANEL_HEIGHT + BOTTOM, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const Scale scale{std::max(summary.duration_seconds, 60.0), LEFT, width - LEFT - RIGHT};
    int top = TOP;
    for (const auto& [name, series] : summary.vitals) {
        if (!series.empty()) {
            draw_panel(painter, name, series, scale, top);
        }
        top += PANEL_HEIGHT;
    }
    draw_marks(painter, summary, scale, top - 10);
    draw_time_axis(painter, scale, top - 10);
    return image;
}

std::vector<std::string> debrief_notes(const SessionRecord& record,
                                       const std::optional<std::filesystem::path>& file,
                                       bool whole) {
    std::vector<std::string> notes;
    if (!whole) {
        notes.push_back(file ? "Events missing from the record file " + path_to_utf8(*file) +
                                   ": it could not be written whole. This debrief shows every "
                                   "event of the session."
                             : "Events missing from the sessions folder: the record file could "
                               "not be made. This debrief shows every event of the session.");
    }
    if (record.unreadable_lines > 0) {
        notes.push_back("Events missing from the record file" +
                        (file ? " " + path_to_utf8(*file) : std::string()) + ": " +
                        std::to_string(record.unreadable_lines) +
                        (record.unreadable_lines == 1 ? " line" : " lines") + " cannot be read.");
    }
    const std::string reason = end_reason(record);
    if (reason == "replaced") {
        notes.push_back("The session was ended by starting a scenario.");
    } else if (reason == "closed") {
        notes.push_back("The session was ended by closing the program.");
    } else if (reason == "interrupted") {
        notes.push_back("The program stopped during the session (a crash, a kill or a power "
                        "cut); the record ends at its last event, and this debrief was written "
                        "at the next start.");
    }
    return notes;
}

DebriefWritten write_debrief(const SessionRecord& record, const std::filesystem::path& html,
                             Placement placement, const std::vector<std::string>& notes) {
    const DebriefSummary summary = summarise_session(record);
    const QImage chart = vitals_chart(summary, 1000);
    const std::string page = with_notes(debrief_html(summary, image_data_uri(chart)), notes);
    const auto pdf = pdf_bytes(with_notes(debrief_html(summary, CHART_NAME), notes), chart);
    if (!pdf) {
        return "cannot make the PDF of " + path_to_utf8(html);
    }
    const Placed page_placed = place_whole_file(html, page, placement);
    if (page_placed.file.empty()) {
        return page_placed.error;
    }
    const auto pdf_file = std::filesystem::path(page_placed.file).replace_extension(".pdf");
    const Placed pdf_placed = place_whole_file(pdf_file, *pdf, placement);
    if (pdf_placed.file.empty()) {
        return pdf_placed.error;
    }
    return DebriefFiles{page_placed.file, pdf_placed.file};
}

} // namespace tarn
