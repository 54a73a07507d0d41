/*
 * Turns a session record into an HTML page and a PDF of the same content, and words the notes that
 * stand at the top of both. write_debrief summarises the record, draws the chart once and builds
 * the page twice: with the picture embedded for browsers, and with only its name for Qt, which
 * looks the picture up among the document's resources. Both are complete in memory before the
 * first file is placed, so a PDF that cannot be made leaves no page behind. The PDF then takes its
 * name from the page as placed.
 */
#include "app/debrief_files.h"

#include "app/debrief_chart.h"
#include "debrief/debrief_html.h"
#include "scenario/catalogue.h"

#include <QBuffer>
#include <QDateTime>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextDocument>
#include <QUrl>

namespace tarn {

namespace {

// Handed to debrief_html as the picture's address and to the PDF's document as the resource's
// name; the two must be the same for Qt to find the chart.
constexpr char CHART_NAME[] = "vitals-chart.png";
// What Qt's own layout of the page understands of its style.
constexpr char PDF_STYLE[] = "h1 { font-size: 16pt; } h2 { font-size: 12pt; } "
                             "th { background-color: #eeeeee; } .missed { color: #aa0000; "
                             "font-weight: bold; } .done { color: #006600; } .wrong { color: "
                             "#aa0000; } .note { color: #aa0000; }";

// Base64 makes the picture about a third longer, but the page then needs no second file beside it.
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
        // The scope destroys the writer and then the buffer it writes to before the bytes are
        // examined below.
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
        // Three quarters of the chart's pixels, in whole numbers: a chart 1000 wide gets width
        // 750.
        page.replace("<img class=\"chart\"", QString("<img width=\"%1\" height=\"%2\"")
                                                 .arg(chart.width() * 3 / 4)
                                                 .arg(chart.height() * 3 / 4));
        // The option lets the dot match line breaks, without which a style sheet of several lines
        // would stay in.
        page.replace(
            QRegularExpression("<style>.*</style>", QRegularExpression::DotMatchesEverythingOption),
            "");
        page.replace("<table>", "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">");
        // Must come before setHtml: Qt applies a default style sheet only to content set after it.
        document.setDefaultStyleSheet(PDF_STYLE);
        document.setHtml(page);
        // The size is counted in pixels of the writer's own resolution: A4's 210 mm less two
        // margins of 15 leave 180 mm, about 1063 pixels at 150 to the inch. With a page size set,
        // print keeps this division into pages instead of making its own.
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
        // Notes can hold file paths, whose characters must not be read as markup.
        paragraphs += "<p class=\"note\">" + html_escaped(note) + "</p>\n";
    }
    const auto heading_end = html.find("</h1>\n");
    // The 6 is the length of the heading's end with its line break. A page without one gets the
    // notes at its very start.
    html.insert(heading_end == std::string::npos ? 0 : heading_end + 6, paragraphs);
    return html;
}

// Searches from the newest event back, so the last "end" decides. The result is empty when there
// is none or its reason is not a string, and debrief_notes then says nothing of the ending.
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

std::string local_time_text(const std::string& iso) {
    // A stamp with a zone is converted to this machine's: 12:00Z reads 14:00 where clocks are two
    // hours ahead. One without a zone is taken as local time already.
    const QDateTime when = QDateTime::fromString(QString::fromStdString(iso), Qt::ISODate);
    if (!when.isValid()) {
        return iso;
    }
    return QLocale().toString(when.toLocalTime(), QLocale::LongFormat).toStdString();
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
    // Independent of `whole`: a record can earn both notes, and this one then comes second.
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
    DebriefSummary summary = summarise_session(record);
    // Has to be set before the two debrief_html calls, which both read this summary.
    summary.started_shown = local_time_text(summary.started);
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
    // Follows the name the page really got, which may differ from `html` when a free name was
    // taken.
    const auto pdf_file = std::filesystem::path(page_placed.file).replace_extension(".pdf");
    const Placed pdf_placed = place_whole_file(pdf_file, *pdf, placement);
    if (pdf_placed.file.empty()) {
        return pdf_placed.error;
    }
    return DebriefFiles{page_placed.file, pdf_placed.file};
}

} // namespace tarn
