/*
 * Offers the scenario's stages in a drop-down and keeps it in step with the session. A choice goes
 * to the application through choose_stage(), while follow_stage() carries the stage in force back
 * to the drop-downs under the main window. Both building and following end in show_stage(), which
 * finds the widgets by object name, so the names here must stay alike.
 */
#include "app/stage_chooser.h"

#include "app/main_window.h"
#include "app/tarnwick_sim_app.h"
#include "app/widget_style.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

namespace tarn {

namespace {

QString cue_text(const Stage& stage) {
    return QString::fromStdString(stage.cue.empty() ? stage.id : stage.id + ": " + stage.cue);
}

// The cue label sits beside the drop-down in its holder.
void show_stage(QComboBox* chooser, std::optional<std::size_t> stage) {
    // Entry 0 is "(base)", so stage k of the session is entry k + 1: stage 0 selects entry 1, and
    // no stage selects entry 0.
    const int index = stage ? static_cast<int>(*stage) + 1 : 0;
    // A panel built for a scenario with fewer stages has no such entry; its drop-down and cue are
    // left as they are.
    if (index >= chooser->count()) {
        return;
    }
    chooser->setCurrentIndex(index);
    if (auto* cue = chooser->parentWidget()->findChild<QLabel*>("stageCue")) {
        cue->setText(index > 0 ? chooser->itemData(index, Qt::ToolTipRole).toString() : QString());
    }
}

} // namespace

void add_stage_chooser(TarnwickSimApp& app, QWidget* holder, QVBoxLayout* layout) {
    const Session session = app.session_snapshot();
    if (session.stages.empty()) {
        return;
    }
    auto* heading = new QLabel("Patient Stage", holder);
    heading->setFont(named_font("Segoe UI", 12, true));
    layout->addSpacing(10);
    layout->addWidget(heading, 0, Qt::AlignHCenter);
    auto* chooser = new QComboBox(holder);
    chooser->setObjectName("stageChooser");
    chooser->addItem("(base)");
    for (const Stage& stage : session.stages) {
        chooser->addItem(QString::fromStdString(stage.id));
        chooser->setItemData(chooser->count() - 1, cue_text(stage), Qt::ToolTipRole);
    }
    auto* cue = new QLabel(holder);
    cue->setObjectName("stageCue");
    cue->setWordWrap(true);
    // Comes after the cue label is made, since show_stage() looks for it in the holder.
    show_stage(chooser, session.stage);
    // activated() is sent for the user's choices only. With currentIndexChanged() the
    // setCurrentIndex() in show_stage() would enter the stage a second time.
    QObject::connect(chooser, &QComboBox::activated, chooser, [&app, chooser](int index) {
        if (index > 0) {
            app.choose_stage(chooser->itemText(index).toStdString());
        }
    });
    layout->addWidget(chooser);
    layout->addWidget(cue);
}

void follow_stage(const TarnwickSimApp& app, std::optional<std::size_t> stage) {
    for (auto* chooser : app.root()->findChildren<QComboBox*>("stageChooser")) {
        show_stage(chooser, stage);
    }
}

} // namespace tarn
