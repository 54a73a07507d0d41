#include "app/debrief_files.h"

#include "app/debrief_chart.h"
#include "debrief/debrief_html.h"
#include "scenario/catalogue.h"

#include <QBuffer>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextDocument>
#include <QUrl>

namespace tarn {

namespace {

constexpr char CHART_NAME[] = "vitals-chart.png";
// What Qt's own layout of the page understands of its style.
constexpr char PDF_STYLE[] = "h1 { font-size: 16pt; } h2 { font-size: 12pt; } "
                             "th { background-color: #eeeeee; } .missed { color: #aa0000; "
                             "font-weight: bold; } .done { color: #006600; } .wrong { color: "
                             "#aa0000; } .note { color: #aa0000; }";

std::string image_data_uri(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return "data:image/png;base64," + bytes.toBase64().toStdString();
}

bool write_text(const std::filesystem::path& file, const std::string& text) {
    QFile out(QString::fromStdString(path_to_utf8(file)));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return false;
    }
    const auto size = static_cast<qint64>(text.size());
    return out.write(text.data(), size) == size && out.flush();
}

bool write_pdf(const std::filesystem::path& file, const std::string& html, const QImage& chart) {
    QPdfWriter writer(QString::fromStdString(path_to_utf8(file)));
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
    QFile written(QString::fromStdString(path_to_utf8(file)));
    return written.exists() && written.size() > 0;
}

} // namespace

std::variant<DebriefFiles, std::string> write_debrief(const std::filesystem::path& record,
                                                      const std::filesystem::path& html) {
    const auto read = read_session_record(record);
    if (!read) {
        return "cannot read the session record " + path_to_utf8(record);
    }
    const DebriefSummary summary = summarise_session(*read);
    const QImage chart = vitals_chart(summary, 1000);
    DebriefFiles files{html, std::filesystem::path(html).replace_extension(".pdf")};
    if (!write_text(files.html, debrief_html(summary, image_data_uri(chart)))) {
        return "cannot write " + path_to_utf8(files.html);
    }
    if (!write_pdf(files.pdf, debrief_html(summary, CHART_NAME), chart)) {
        return "cannot write " + path_to_utf8(files.pdf);
    }
    return files;
}

} // namespace tarn
