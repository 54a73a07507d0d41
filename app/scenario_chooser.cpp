/*
 * Keeps two labels in step with the scenario chosen in a combo box. Each change of choice reads
 * the scenario file, picks out its two texts and passes them to the labels. A file that cannot be
 * read gives an empty blurb, which hides both.
 */
#include "app/scenario_chooser.h"

#include "scenario/catalogue.h"
#include "scenario/scenario_format.h"
#include "scenario/scenario_reader.h"

#include <QComboBox>
#include <QLabel>
#include <QObject>

namespace tarn {

namespace {

std::string one_line(const std::string* text) {
    if (text == nullptr) {
        return {};
    }
    // simplified() also trims the ends and shrinks runs of blanks: " Chest\n  pain " becomes
    // "Chest pain".
    QString line = QString::fromStdString(*text).simplified();
    return line.toStdString();
}

void show_line(QLabel* label, const std::string& text) {
    label->setText(QString::fromStdString(text));
    label->setVisible(!text.empty());
}

} // namespace

ScenarioBlurb scenario_blurb(const Json& document) {
    return {one_line(text_member(document, keys::TITLE)),
            one_line(text_member(document, keys::SUMMARY))};
}

ScenarioBlurb read_scenario_blurb(const std::filesystem::path& folder, const std::string& name) {
    if (name.empty()) {
        return {};
    }
    const ScenarioReadResult read = read_scenario_file(scenario_file(folder, name));
    return read.ok() ? scenario_blurb(read.document) : ScenarioBlurb{};
}

void follow_scenario_choice(QComboBox* combo, QLabel* title, QLabel* summary,
                            std::filesystem::path folder) {
    const auto show = [title, summary, folder = std::move(folder)](const QString& name) {
        const ScenarioBlurb blurb = read_scenario_blurb(folder, name.toStdString());
        show_line(title, blurb.title);
        show_line(summary, blurb.summary);
    };
    // With the title label as context, the connection ends when that label is destroyed. The
    // summary label is held as a bare pointer and must live as long.
    QObject::connect(combo, &QComboBox::currentTextChanged, title, show);
    // The signal reports later changes only, so the present choice is shown here once.
    show(combo->currentText());
}

} // namespace tarn
